// zoformgen LAYOUT FOLDER: writes FOLDER/okno.dat (an A4 PDF form with real form
// fields) and FOLDER/pola.xml (the fields' descriptions) from a layout file.
//
// The official declaration forms are not ours to ship; the program's tests, the
// bench and the forms of this build are stand-ins made here from plain layout data.
// Layout lines (coordinates in millimetres from the page's top left corner):
//   page                                   starts a new A4 page
//   label X Y "text"                       a caption (ASCII)
//   box X Y W H "caption"                  a frame with its caption
//   field NAME text|check X Y W H [typ=N] [format=...] [click] [readonly]
// format= takes the rest of the line. '#' starts a comment line.
#include <podofo/podofo.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace PoDoFo;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;
constexpr double kPageHeightPt = 841.89;

struct FieldDef
{
    std::string name;
    int typ = 2;
    std::string format;
    bool click = false;
    bool readOnly = false;
};

std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string quoted(std::istringstream& in)
{
    std::string rest;
    std::getline(in, rest);
    const auto a = rest.find('"');
    const auto b = rest.rfind('"');
    return (a == std::string::npos || b == a) ? std::string() : rest.substr(a + 1, b - a - 1);
}

// A rectangle of the layout (mm from the top left) in PDF units from the bottom left.
PdfRect toPdf(double x, double y, double w, double h)
{
    return PdfRect(x * kPtPerMm, kPageHeightPt - (y + h) * kPtPerMm, w * kPtPerMm, h * kPtPerMm);
}

int run(const std::string& layoutPath, const std::string& folder)
{
    std::ifstream layout(layoutPath);
    if (!layout) {
        std::cerr << "zoformgen: cannot read " << layoutPath << "\n";
        return 1;
    }
    PdfMemDocument doc;
    PdfFont* font = doc.CreateFont("Helvetica", false, PdfEncodingFactory::GlobalWinAnsiEncodingInstance(),
                                   PdfFontCache::eFontCreationFlags_AutoSelectBase14, false);
    doc.GetAcroForm(true, ePdfAcroFormDefaultAppearance_BlackText12pt)->SetNeedAppearances(true);
    PdfPainter painter;
    PdfPage* page = nullptr;
    std::vector<FieldDef> fields;
    std::string line;
    int lineNo = 0;
    while (std::getline(layout, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "page") {
            if (page) painter.FinishPage();
            page = doc.CreatePage(PdfPage::CreateStandardPageSize(ePdfPageSize_A4));
            painter.SetPage(page);
            painter.SetFont(font);
            painter.SetStrokeWidth(0.6);
            continue;
        }
        if (!page) {
            std::cerr << layoutPath << ":" << lineNo << ": no page yet\n";
            return 1;
        }
        double x = 0, y = 0, w = 0, h = 0;
        if (what == "label") {
            in >> x >> y;
            font->SetFontSize(10);
            painter.DrawText(x * kPtPerMm, kPageHeightPt - y * kPtPerMm, PdfString(quoted(in)));
        } else if (what == "box") {
            in >> x >> y >> w >> h;
            const PdfRect r = toPdf(x, y, w, h);
            painter.Rectangle(r.GetLeft(), r.GetBottom(), r.GetWidth(), r.GetHeight());
            painter.Stroke();
            font->SetFontSize(8);
            painter.DrawText((x + 1.5) * kPtPerMm, kPageHeightPt - (y + 4) * kPtPerMm, PdfString(quoted(in)));
        } else if (what == "field") {
            FieldDef def;
            std::string kind;
            in >> def.name >> kind >> x >> y >> w >> h;
            std::string opt;
            while (in >> opt) {
                if (opt.rfind("typ=", 0) == 0)
                    def.typ = std::stoi(opt.substr(4));
                else if (opt.rfind("format=", 0) == 0) {
                    std::string rest;
                    std::getline(in, rest);
                    def.format = opt.substr(7) + rest;
                    break;
                } else if (opt == "click")
                    def.click = true;
                else if (opt == "readonly")
                    def.readOnly = true;
            }
            const PdfRect r = toPdf(x, y, w, h);
            // The field's frame is drawn into the page, as the official forms have it.
            painter.Rectangle(r.GetLeft(), r.GetBottom(), r.GetWidth(), r.GetHeight());
            painter.Stroke();
            if (kind == "check") {
                PdfCheckBox box(page, r, &doc);
                box.SetFieldName(PdfString(def.name));
            } else {
                PdfTextField text(page, r, &doc);
                text.SetFieldName(PdfString(def.name));
                if (def.typ == 6) text.SetMultiLine(true);
            }
            fields.push_back(def);
        } else {
            std::cerr << layoutPath << ":" << lineNo << ": unknown line\n";
            return 1;
        }
    }
    if (page) painter.FinishPage();
    doc.Write((folder + "/okno.dat").c_str());

    std::ofstream xml(folder + "/pola.xml");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pola>\n";
    for (const FieldDef& f : fields)
        xml << "  <pole Nazwa=\"" << xmlEscape(f.name) << "\" Typ=\"" << f.typ << "\" Rozmiar=\"0\" Format=\""
            << xmlEscape(f.format) << "\" ObslugaClick=\"" << (f.click ? "True" : "False") << "\" ReadOnly=\""
            << (f.readOnly ? "True" : "False") << "\"/>\n";
    xml << "</pola>\n";
    return xml ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zoformgen LAYOUT FOLDER\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const PdfError& e) {
        std::cerr << "zoformgen: PDF error " << e.GetError() << "\n";
        return 1;
    }
}
