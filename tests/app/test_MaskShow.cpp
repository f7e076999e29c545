// The numbering-mask expander: runs of signs replaced by the date's parts and
// the running number, cut and padded as each parameter says, and the set of
// signs kept in step with SignsAll.
#include "app/MaskShow.h"

#include <QSize>
#include <gtest/gtest.h>

namespace {

TEST(MaskShow, DocumentMasksExpand)
{
    const struct
    {
        const char* mask;
        qint64 number;
        const char* expected;
    } cases[] = {
        {"$$$$/@@/####", 42, "2024/03/0042"},
        {"$$-####", 42, "24-0042"},
        {"####", 123456, "123456"}, // the running number is never cut
        {"%%.@@.$$$$ ##", 7, "05.03.2024 07"},
        {"%/@", 1, "5/3"},         // a one-sign run still holds the whole day and month
        {"KP/$$$$", 9, "KP/2024"}, // no '#': the same text for every number
        {"$$$$$$", 1, "002024"},
        {"", 5, ""},
        {"#/#", 12, "12/12"}, // two runs of one sign each get the value
    };
    for (const auto& c : cases) {
        TMaskShow m;
        AddDateMaskParams(m);
        AddNumberMaskParam(m, c.number);
        m.Date = QDate(2024, 3, 5);
        m.Mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(m.MaskCal(), QString::fromUtf8(c.expected)) << c.mask;
    }
}

TEST(MaskShow, CutPadAndLetEmptyFollowTheParameter)
{
    TMaskShow m;
    m.Params.AddParam(QStringLiteral("A"), u'a', TAutoValue::avValue, QStringLiteral("ABCDEF"), u'0', false,
                      false, TStartType::sfBegining);
    m.Params.AddParam(QStringLiteral("B"), u'b', TAutoValue::avValue, QStringLiteral("ABCDEF"));
    m.Params.AddParam(QStringLiteral("C"), u'c', TAutoValue::avValue, 7, u'*');
    m.Params.AddParam(QStringLiteral("D"), u'd', TAutoValue::avValue, 7, u'*', true);
    m.Mask = QStringLiteral("aaa|bbb|ccc|ddd");
    EXPECT_EQ(m.MaskCal(), QStringLiteral("ABC|DEF|**7|7"));
}

TEST(MaskShow, TodayUnlessADateIsGiven)
{
    TMaskShow m;
    AddDateMaskParams(m);
    m.Mask = QStringLiteral("$$$$");
    EXPECT_EQ(m.MaskCal(), QString::number(QDate::currentDate().year()));
    m.DefaultToday = false;
    EXPECT_EQ(m.MaskCal(), QStringLiteral("0000")) << "no date at all: an empty value padded";
}

TEST(MaskShow, TheLastParameterOfASignWinsAndNamesAreExact)
{
    TMaskShow m;
    m.Params.AddParam(QStringLiteral("X"), u'#', TAutoValue::avValue, 1);
    m.Params.AddParam(QStringLiteral("X"), u'#', TAutoValue::avValue, 2);
    EXPECT_EQ(m.IndexOfSign(u'#'), 1);
    EXPECT_EQ(m.IndexOfSign(u'?'), -1);
    m.Mask = QStringLiteral("#");
    EXPECT_EQ(m.MaskCal(), QStringLiteral("2"));
    EXPECT_EQ(m.ParamByName(QStringLiteral("X")), &m.Params.Item(0));
    EXPECT_EQ(m.ParamByName(QStringLiteral("x")), nullptr);
}

TEST(MaskShow, SignsAllAddsDropsAndOrders)
{
    TMaskShow m;
    AddDateMaskParams(m); // $ @ %
    m.SetSignsAll(QStringLiteral("%#$%"));
    EXPECT_EQ(m.SignsAll(), QStringLiteral("%#$"));
    EXPECT_EQ(m.Params.Item(0).Name, QStringLiteral("DZIEN")) << "kept parameters keep their settings";
    EXPECT_EQ(m.Params.Item(1).Name, QStringLiteral("TMaskParam")) << "a new one has only its sign";
    EXPECT_EQ(m.Params.Item(2).Name, QStringLiteral("ROK"));
    EXPECT_EQ(m.ParamByName(QStringLiteral("MIESIAC")), nullptr);
    m.SetSignsAll(QString());
    EXPECT_EQ(m.Params.Count(), 0);
}

TEST(MaskShow, AValueThatIsNotTextReadsEmpty)
{
    TMaskParam p;
    EXPECT_EQ(p.ReplaceValue(), QStringLiteral("0"));
    p.SetReplaceValue(QVariant::fromValue(QSize(1, 2)));
    EXPECT_EQ(p.ReplaceValue(), QString());
}

} // namespace
