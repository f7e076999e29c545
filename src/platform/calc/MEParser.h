// The expression parser behind the amount fields and the formula editors: it turns
// an arithmetic text typed by the user ("100+23,5", "MAX(POZ(3);0)") into a tree
// once and evaluates the tree on demand. It knows the operators + - * / ^,
// parentheses, numbers with the program's decimal comma, unary minus, and names
// that its owner serves: either the list `Functions` evaluated through
// `OnGetFunction`, or internal functions of a subclass (`GetFunctionValue`).
// Errors go to `OnError` as (position in the text, code); the parser shows nothing.
// An arithmetic fault no check catches (overflow, a power without a real result)
// leaves `Calculate` as an `EMathError`; a number written, computed or returned by
// a function beyond the range of a double is such an overflow. Reading and evaluating take time in
// proportion to the text's length; parentheses and calls nest at most MaxNesting
// deep, so that no text can exhaust the stack.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// An arithmetic fault met while calculating; the text is meant for the user.
class EMathError : public std::runtime_error
{
public:
    explicit EMathError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Error codes reported through OnError (4 is never produced).
enum : int32_t {
    PARSER_ERR_SYNTAX = 1,         // wrong character or order of operators; nesting too deep
    PARSER_ERR_CLOSE_EXPECTED = 2, // closing parenthesis expected
    PARSER_ERR_OPEN_EXPECTED = 3,  // opening parenthesis expected
    PARSER_ERR_UNDEFINED = 5,      // undefined function or name, malformed number
    PARSER_ERR_STRING = 6,         // unfinished string
    PARSER_ERR_DIV_ZERO = 7,       // division by zero
    PARSER_ERR_ARG_TYPE = 100,     // wrong argument type
    PARSER_ERR_ARG_VALUE = 101,    // wrong argument value
    PARSER_ERR_TOO_FEW = 102,      // too few arguments
    PARSER_ERR_TOO_MANY = 103      // too many arguments
};

struct TTie;

// One function argument, in argument order.
struct rParam
{
    bool IsString = false;
    QString StrValue;      // the text between the delimiters, when IsString
    long double Value = 0; // computed just before the function is called, when not IsString
    TTie* Tree = nullptr;  // the argument's own tree; none for a string or an empty argument
};

// A node of the expression tree; also the token while the text is being read.
// The nodes of one reading are kept together by their parser, in blocks of
// consecutive nodes, and handed back together for the next reading: a long
// text is neither a heap of small allocations nor a deep tree to free node by node.
struct TTie
{
    TTie() = default;
    TTie(const TTie&) = delete;
    TTie& operator=(const TTie&) = delete;

    QString Name;          // operator, parenthesis, or name as written; empty for a number
    long double Value = 0; // the number, or the folded value of a constant sub-expression
    int16_t Sign = 1;      // -1 after a unary minus
    bool Bound = false;    // an operator that has received its operands
    bool IsNumber = false;
    bool IsConstant = false; // known at parse time
    int32_t Pos = 0;         // 0-based position of the token's first character in the whole text
    int32_t ParCount = 0;
    std::vector<rParam> Params;
    TTie* Left = nullptr;
    TTie* Right = nullptr;
};

// sName arrives upper-cased; arrPar holds ParCount entries. The handler sets Result,
// or sets iErrCode to a non-zero code that is passed on unchanged to OnError.
using TOnGetFunctionEvent = std::function<void(const QString& sName, const std::vector<rParam>& arrPar,
                                               int32_t ParCount, int32_t& iErrCode, long double& Result)>;
// iPos is a 0-based character position in Text.
using TOnErrorEvent = std::function<void(int32_t iPos, int32_t iErrCode)>;

// Returns v, or throws EMathError when v is NaN (an operation without a real
// result) or does not fit a double (an overflow: an infinity, or a number such as
// 1E400 that only extended precision holds).
long double CheckMathResult(long double v);
// The EMathError of a result too large for where it is to go.
[[noreturn]] void RaiseMathOverflow();

// base ^ exponent as the parser and the extended functions compute it: whole exponents
// by repeated multiplication, others through the logarithm. Faults come back as
// infinities or NaN; the callers pass them through CheckMathResult.
long double Power(long double Base, long double Exponent);

// A QObject so that a window owns it and an edit sharing it can follow its
// destruction (QPointer or `destroyed`); it has no signals of its own.
class TMEParser : public QObject
{
public:
    // How deep parentheses and function calls may nest, counted together; the
    // parenthesis one level deeper is refused as PARSER_ERR_SYNTAX.
    static constexpr int32_t MaxNesting = 256;

    explicit TMEParser(QObject* owner = nullptr);
    ~TMEParser() override;
    TMEParser(const TMEParser&) = delete;
    TMEParser& operator=(const TMEParser&) = delete;

    const QString& Text() const { return text_; }
    void SetText(const QString& value);

    QChar StringDelimiter() const { return stringDelimiter_; }
    // Throws std::invalid_argument for an operator or a parenthesis.
    void SetStringDelimiter(QChar value);
    QChar ParSeparator() const { return parSeparator_; }
    // Throws std::invalid_argument for an operator or a parenthesis.
    void SetParSeparator(QChar value);

    const QStringList& Functions() const { return functions_; }
    void SetFunctions(const QStringList& value) { functions_ = value; }

    bool AutoCalc() const { return autoCalc_; }
    void SetAutoCalc(bool value) { autoCalc_ = value; }
    bool AutoParse() const { return autoParse_; }
    void SetAutoParse(bool value) { autoParse_ = value; }
    bool Optimize() const { return optimize_; }
    void SetOptimize(bool value) { optimize_ = value; }

    TOnGetFunctionEvent OnGetFunction;
    TOnErrorEvent OnError;

    long double Value() const { return value_; }
    bool Parsed() const { return parsed_; }
    bool Calculated() const { return calculated_; }

    bool Parse();
    // Throws EMathError on an arithmetic fault; Value then keeps its previous content.
    bool Calculate();

    // Upper-cased names of the functions the parsed text calls (variables not counted).
    const QStringList& GetIdentifiers();
    bool UsesIdentifier(const QString& Name);

protected:
    void AddInternalFunction(const QString& Name);
    // Evaluates an internal function; same contract as OnGetFunction.
    virtual void GetFunctionValue(const QString& sName, const std::vector<rParam>& arrPar, int32_t ParCount,
                                  int32_t& iErrCode, long double& Result);

private:
    using NodeBlocks = std::vector<std::unique_ptr<TTie[]>>;
    class TreeBuilder;
    friend class TreeBuilder;

    void ResetParsed();
    void ReportError(int32_t pos, int32_t code);
    bool IsInternalFunction(const QString& name) const;
    bool IsKnownName(const QString& name) const;
    bool InFunctions(const QString& name) const;

    long double Evaluate(TTie* node);
    long double EvaluateOperators(TTie* node);
    void CollectIdentifiers(const TTie* root);

    QString text_;
    QChar stringDelimiter_ = u'\'';
    QChar parSeparator_ = u';';
    QStringList functions_;
    QStringList internalFunctions_;
    bool autoCalc_ = false;
    bool autoParse_ = false;
    bool optimize_ = true;

    NodeBlocks nodes_; // every node of the current tree
    TTie* root_ = nullptr;
    long double value_ = 0;
    bool parsed_ = false;
    bool calculated_ = false;
    bool calculating_ = false;
    bool evalError_ = false;
    QStringList identifiers_;
    bool identifiersCurrent_ = false;
};
