/*
 * Turns component text into a tree of TextObject, TextProperty and TextValue records, or throws
 * EConvertError naming the line of the first error. A scanner keeps one token of lookahead in
 * m_tok, refilled by advance(), while recursive-descent methods consume tokens. parseObject reads
 * a header, properties and nested objects up to end, parseProperty reads a dotted path and '=',
 * and parseValue reads one value of any kind. Binary blocks bypass the token scanner and read raw
 * characters from m_pos. The scanner counts lines in m_line, so each record and each error carries
 * the line it began on.
 */
#include "component/ComponentTextParser.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <limits>

namespace
{

// Deeper nesting is no layout; the limit keeps a hostile text from exhausting the stack.
constexpr int kMaxNesting = 64;

// One lexical token, with only the fields of its type set: symbol for Symbol, text for Ident and
// String, integer for Integer, number for Float. line is where the token starts, after skipped
// white space.
struct Token {
    enum Type { End, Symbol, Ident, Integer, Float, String };
    Type type = End;
    QChar symbol;
    QString text; // Ident, String
    qint64 integer = 0;
    double number = 0;
    int line = 1;
};

// Identifiers are ASCII only: a letter or underscore first, then letters, digits or underscores.
// Any other character becomes a one-character Symbol token.
bool isIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool isIdentChar(QChar c)
{
    return isIdentStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character; callers
// use the -1 to end a digit run or to reject a character.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

class Parser
{
public:
    explicit Parser(const QString& text)
        : m_s(text)
    {
        // A leading byte order mark is skipped so that it does not reach the scanner as a symbol.
        if (m_s.startsWith(QChar(0xFEFF)))
            m_pos = 1;
        // Primes m_tok with the first token; every grammar method expects m_tok to hold the next
        // unconsumed token.
        advance();
    }

    TextObject parse()
    {
        // White space alone yields End at once, and this is reported as empty text rather than as
        // a missing header.
        if (m_tok.type == Token::End)
            fail(LangText("cmp_text_empty"));
        if (!isHeaderWord())
            fail(LangText("cmp_header_expected"));
        TextObject root = parseObject();
        // Anything after the root's end, even a second object, is rejected.
        if (m_tok.type != Token::End)
            fail(LangText("cmp_after_end"));
        return root;
    }

private:
    // Grammar errors carry the line of the current token. The scanner calls failAt with m_line
    // instead, because m_tok is not filled yet while it scans.
    [[noreturn]] void fail(const QString& what) const { failAt(m_tok.line, what); }
    [[noreturn]] static void failAt(int line, const QString& what)
    {
        throw EConvertError(LangText("err_component_text", { QString::number(line), what }));
    }

    // --- scanner ---

    void skipSpace()
    {
        while (m_pos < m_s.size()) {
            const QChar c = m_s.at(m_pos);
            // A CR LF pair counts as one line: the CR is passed without counting when a LF
            // follows, and that LF counts it. A lone CR counts on its own, and tab and form feed
            // are plain space.
            if (c == QLatin1Char('\n')) {
                ++m_line;
            } else if (c == QLatin1Char('\r')) {
                if (m_pos + 1 >= m_s.size() || m_s.at(m_pos + 1) != QLatin1Char('\n'))
                    ++m_line;
            } else if (!(c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f'))) {
                return;
            }
            ++m_pos;
        }
    }

    void advance()
    {
        skipSpace();
        // Resetting the token clears fields left from the previous one, so a Symbol never keeps
        // stale text; at end of input the type stays End.
        m_tok = Token();
        m_tok.line = m_line;
        if (m_pos >= m_s.size())
            return;
        const QChar c = m_s.at(m_pos);
        if (isIdentStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && isIdentChar(m_s.at(m_pos)))
                ++m_pos;
            m_tok.type = Token::Ident;
            m_tok.text = m_s.mid(start, m_pos - start);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            // A string token may start with a quote or with a # character code.
            scanString();
        } else if (isDigit(c) || c == QLatin1Char('$')
            || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos + 1 < m_s.size()
                && (isDigit(m_s.at(m_pos + 1)) || m_s.at(m_pos + 1) == QLatin1Char('$')))) {
            // A sign belongs to a number only when a digit or '$' follows it right away. So "-5"
            // is Integer -5, "- 5" is Symbol '-' then 5, and a '+' between strings stays a Symbol
            // for concatenation.
            scanNumber();
        } else {
            // Any other character, including non-ASCII ones, becomes a single-character Symbol,
            // and the grammar decides whether it fits.
            m_tok.type = Token::Symbol;
            m_tok.symbol = c;
            ++m_pos;
        }
    }

    // Quoted runs ('It''s') and character codes (#13) side by side form one string.
    void scanString()
    {
        QString value;
        for (;;) {
            // The token ends at the first character that is neither a quote nor '#'. So a space
            // between 'a' and #13 ends it, and #13 then starts a new String token.
            if (m_pos >= m_s.size())
                break;
            const QChar c = m_s.at(m_pos);
            if (c == QLatin1Char('\'')) {
                ++m_pos;
                for (;;) {
                    // A quoted run may not span a line break or run to the end of the input.
                    if (m_pos >= m_s.size() || m_s.at(m_pos) == QLatin1Char('\n') || m_s.at(m_pos) == QLatin1Char('\r'))
                        failAt(m_line, LangText("cmp_open_string"));
                    const QChar d = m_s.at(m_pos++);
                    if (d == QLatin1Char('\'')) {
                        // Two quotes in a row stand for one quote character and keep the run open:
                        // 'It''s' gives It's.
                        if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('\'')) {
                            value += d;
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    value += d;
                }
            } else if (c == QLatin1Char('#')) {
                ++m_pos;
                qint64 code = 0;
                const qsizetype start = m_pos;
                if (m_pos < m_s.size() && m_s.at(m_pos) == QLatin1Char('$')) {
                    ++m_pos;
                    // The bound is checked before each step, so code cannot grow far past 0x10FFFF
                    // or overflow, and an oversized code is caught below. At least one digit must
                    // follow '#' or '#$'.
                    while (m_pos < m_s.size() && hexValue(m_s.at(m_pos)) >= 0 && code <= 0x10FFFF)
                        code = code * 16 + hexValue(m_s.at(m_pos++));
                    if (m_pos == start + 1)
                        failAt(m_line, LangText("cmp_char_code"));
                } else {
                    while (m_pos < m_s.size() && isDigit(m_s.at(m_pos)) && code <= 0x10FFFF)
                        code = code * 10 + (m_s.at(m_pos++).unicode() - '0');
                    if (m_pos == start)
                        failAt(m_line, LangText("cmp_char_code"));
                }
                if (code > 0x10FFFF)
                    failAt(m_line, LangText("cmp_char_range"));
                // One UTF-16 unit as written; a code beyond it is taken as a code point.
                if (code <= 0xFFFF)
                    value += QChar(char16_t(code));
                else {
                    // A code above 0xFFFF becomes a surrogate pair, so #128512 adds two UTF-16
                    // units to the string.
                    const char32_t point = char32_t(code);
                    value += QString::fromUcs4(&point, 1);
                }
            } else {
                break;
            }
        }
        m_tok.type = Token::String;
        m_tok.text = value;
    }

    void scanNumber()
    {
        const qsizetype start = m_pos;
        bool negative = false;
        if (m_s.at(m_pos) == QLatin1Char('-') || m_s.at(m_pos) == QLatin1Char('+')) {
            negative = m_s.at(m_pos) == QLatin1Char('-');
            ++m_pos;
        }
        // advance() only calls here when a digit or '$' follows any sign, so this index is within
        // the text.
        if (m_s.at(m_pos) == QLatin1Char('$')) {
            ++m_pos;
            quint64 v = 0;
            int digits = 0;
            while (m_pos < m_s.size() && hexValue(m_s.at(m_pos)) >= 0) {
                // At most 16 hex digits are accepted; they fit exactly in 64 bits, so v never
                // wraps while it accumulates.
                if (++digits > 16)
                    failAt(m_line, LangText("cmp_number_large"));
                v = v * 16 + quint64(hexValue(m_s.at(m_pos++)));
            }
            if (digits == 0)
                failAt(m_line, LangText("cmp_hex_expected"));
            m_tok.type = Token::Integer;
            // Hexadecimal is the two's-complement bit pattern: $FFFFFFFFFFFFFFFF is -1, and the
            // negation wraps in unsigned arithmetic, so -$8000000000000000 is the smallest integer.
            m_tok.integer = qint64(negative ? quint64(0) - v : v);
        } else {
            bool isFloat = false;
            while (m_pos < m_s.size() && isDigit(m_s.at(m_pos)))
                ++m_pos;
            // A point counts only when a digit follows it, so "1." scans as Integer 1 and leaves
            // '.' as a Symbol.
            if (m_pos + 1 < m_s.size() && m_s.at(m_pos) == QLatin1Char('.') && isDigit(m_s.at(m_pos + 1))) {
                isFloat = true;
                ++m_pos;
                while (m_pos < m_s.size() && isDigit(m_s.at(m_pos)))
                    ++m_pos;
            }
            // An exponent needs at least one digit after its optional sign. Otherwise m_pos stays
            // before the 'e' and the letter check below rejects the number: "2e" fails, while
            // "2e-3" is Float 0.002.
            if (m_pos < m_s.size() && (m_s.at(m_pos) == QLatin1Char('e') || m_s.at(m_pos) == QLatin1Char('E'))) {
                qsizetype p = m_pos + 1;
                if (p < m_s.size() && (m_s.at(p) == QLatin1Char('+') || m_s.at(p) == QLatin1Char('-')))
                    ++p;
                if (p < m_s.size() && isDigit(m_s.at(p))) {
                    isFloat = true;
                    m_pos = p;
                    while (m_pos < m_s.size() && isDigit(m_s.at(m_pos)))
                        ++m_pos;
                }
            }
            const QStringView digits = QStringView(m_s).mid(start, m_pos - start);
            bool ok = false;
            if (isFloat) {
                m_tok.type = Token::Float;
                m_tok.number = digits.toDouble(&ok);
            } else {
                m_tok.type = Token::Integer;
                m_tok.integer = digits.toLongLong(&ok);
            }
            // A decimal integer outside the qint64 range makes toLongLong fail, and the error
            // quotes its text.
            if (!ok)
                failAt(m_line, LangText("cmp_bad_number", { digits.toString() }));
        }
        // A number followed directly by a letter, digit or underscore, as in "12px", is an error
        // rather than two tokens.
        if (m_pos < m_s.size() && isIdentChar(m_s.at(m_pos)))
            failAt(m_line, LangText("cmp_number_letters"));
    }

    // --- grammar ---

    bool isSymbol(char c) const { return m_tok.type == Token::Symbol && m_tok.symbol == QLatin1Char(c); }
    // Keywords compare without case, so OBJECT, Object and object all open an object; the token
    // text keeps its case.
    bool isWord(const char* w) const
    {
        return m_tok.type == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isHeaderWord() const { return isWord("object") || isWord("inherited") || isWord("inline"); }

    // On success this consumes the expected token and leaves m_tok at the next one, as expectIdent
    // does.
    void expectSymbol(char c)
    {
        if (!isSymbol(c))
            fail(LangText("cmp_expected", { QString(QLatin1Char(c)) }));
        advance();
    }

    QString expectIdent(const QString& what)
    {
        if (m_tok.type != Token::Ident)
            fail(LangText("cmp_expected_what", { what }));
        QString s = m_tok.text;
        advance();
        return s;
    }

    // Counts the depth of objects and collections for as long as the guard lives. Going past
    // kMaxNesting throws, and the destructor lowers the count again as a parse returns or unwinds.
    struct Nesting {
        explicit Nesting(Parser& p)
            : m_p(p)
        {
            if (++m_p.m_depth > kMaxNesting)
                m_p.fail(LangText("cmp_too_deep"));
        }
        ~Nesting() { --m_p.m_depth; }
        Parser& m_p;
    };

    TextObject parseObject()
    {
        const Nesting nesting(*this);
        TextObject obj;
        obj.line = m_tok.line;
        // Callers have already checked for a header word, so any word other than object or
        // inherited means inline.
        obj.kind = isWord("object") ? TextObject::Object
            : isWord("inherited")   ? TextObject::Inherited
                                    : TextObject::Inline;
        advance();
        const QString first = expectIdent(LangText("cmp_w_object_name"));
        // With a colon, the first identifier is the name ("object Button1: TButton"); without one,
        // it is the class and name stays empty.
        if (isSymbol(':')) {
            advance();
            obj.name = first;
            obj.className = expectIdent(LangText("cmp_w_class_name"));
        } else {
            obj.className = first;
        }
        if (isSymbol('[')) { // position of an inherited child
            advance();
            // The index must be an integer token; it is read but not stored.
            if (m_tok.type != Token::Integer)
                fail(LangText("cmp_number_expected"));
            advance();
            expectSymbol(']');
        }
        for (;;) {
            if (m_tok.type == Token::End)
                fail(LangText("cmp_expected", { QStringLiteral("end") }));
            // endLine records the line of end before advance() moves past it.
            if (isWord("end")) {
                obj.endLine = m_tok.line;
                advance();
                return obj;
            }
            if (isHeaderWord()) {
                obj.children.push_back(parseObject());
                continue;
            }
            // Properties come first: once a child has been read, only another object or end may
            // follow.
            if (!obj.children.empty())
                fail(LangText("cmp_end_or_object"));
            obj.properties.push_back(parseProperty());
        }
    }

    TextProperty parseProperty()
    {
        TextProperty p;
        p.line = m_tok.line;
        p.path = expectIdent(LangText("cmp_w_property"));
        // Dotted parts are joined back with '.', so Font.Name is stored as one path string.
        while (isSymbol('.')) {
            advance();
            p.path += QLatin1Char('.') + expectIdent(LangText("cmp_w_property"));
        }
        expectSymbol('=');
        p.value = parseValue();
        return p;
    }

    TextValue parseValue()
    {
        TextValue v;
        v.line = m_tok.line;
        switch (m_tok.type) {
        case Token::Integer:
            v.type = TextValue::Integer;
            v.integer = m_tok.integer;
            advance();
            return v;
        case Token::Float:
            v.type = TextValue::Float;
            v.number = m_tok.number;
            advance();
            return v;
        case Token::String:
            v.type = TextValue::String;
            v.text = m_tok.text;
            advance();
            // Strings joined by '+' are concatenated into one value: 'ab' + #9 gives ab followed
            // by a tab. A '+' not followed by a string is an error.
            while (isSymbol('+')) {
                advance();
                if (m_tok.type != Token::String)
                    fail(LangText("cmp_string_after_plus"));
                v.text += m_tok.text;
                advance();
            }
            return v;
        case Token::Ident:
            v.type = TextValue::Ident;
            v.text = m_tok.text;
            advance();
            while (isSymbol('.')) {
                advance();
                v.text += QLatin1Char('.') + expectIdent(LangText("cmp_w_name"));
            }
            return v;
        case Token::Symbol:
            break;
        case Token::End:
            fail(LangText("cmp_value_expected"));
        }
        // Only Symbol tokens reach here, and the character decides which compound value follows.
        const char c = char(m_tok.symbol.unicode());
        if (c == '[') {
            v.type = TextValue::Set;
            advance();
            // An empty set [] is allowed, but a trailing comma is not, since each comma must be
            // followed by an identifier.
            if (!isSymbol(']')) {
                for (;;) {
                    v.names.append(expectIdent(LangText("cmp_w_set_member")));
                    if (isSymbol(']'))
                        break;
                    expectSymbol(',');
                }
            }
            advance();
            return v;
        }
        if (c == '(') {
            v.type = TextValue::List;
            advance();
            while (!isSymbol(')')) {
                if (m_tok.type == Token::End)
                    fail(LangText("cmp_expected", { QStringLiteral(")") }));
                // List items may only be scalar values: a symbol such as '(' or '[' is rejected,
                // so lists do not nest and need no depth guard.
                if (m_tok.type == Token::Symbol)
                    fail(LangText("cmp_item_expected"));
                v.items.push_back(parseValue());
            }
            advance();
            return v;
        }
        if (c == '{') {
            v.type = TextValue::Binary;
            // m_pos already points past '{', so scanBinary reads the raw characters; advance()
            // then fetches the token after '}'.
            v.bytes = scanBinary();
            advance();
            return v;
        }
        if (c == '<') {
            // Collection items hold properties whose values may be collections again, so each
            // collection counts toward the nesting limit.
            const Nesting nesting(*this);
            v.type = TextValue::Collection;
            advance();
            while (!isSymbol('>')) {
                // Each entry is "item", its properties, then "end"; an item with no properties
                // yields an empty entry.
                if (!isWord("item"))
                    fail(LangText("cmp_item_or_close"));
                advance();
                std::vector<TextProperty> entry;
                while (!isWord("end")) {
                    if (m_tok.type == Token::End)
                        fail(LangText("cmp_expected", { QStringLiteral("end") }));
                    entry.push_back(parseProperty());
                }
                advance();
                v.entries.push_back(std::move(entry));
            }
            advance();
            return v;
        }
        fail(LangText("cmp_value_expected"));
    }

    // Right after '{': hexadecimal digits and white space up to '}'. Leaves m_pos after '}'.
    QByteArray scanBinary()
    {
        QByteArray bytes;
        // high holds a pending first digit, or -1. Digits pair up high then low, so {4A 0F} gives
        // the bytes 0x4A and 0x0F, and white space may even split a pair.
        int high = -1;
        for (;;) {
            if (m_pos >= m_s.size())
                failAt(m_line, LangText("cmp_expected", { QStringLiteral("}") }));
            const QChar c = m_s.at(m_pos++);
            if (c == QLatin1Char('}'))
                break;
            // Lines are counted as in skipSpace, so line numbers after the block stay correct.
            if (c == QLatin1Char('\n')) {
                ++m_line;
                continue;
            }
            if (c == QLatin1Char('\r')) {
                if (m_pos >= m_s.size() || m_s.at(m_pos) != QLatin1Char('\n'))
                    ++m_line;
                continue;
            }
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
                continue;
            const int h = hexValue(c);
            if (h < 0)
                failAt(m_line, LangText("cmp_hex_digit"));
            if (high < 0) {
                high = h;
            } else {
                bytes.append(char(high * 16 + h));
                high = -1;
            }
        }
        // An unpaired final digit is an error rather than a half byte.
        if (high >= 0)
            failAt(m_line, LangText("cmp_hex_odd"));
        return bytes;
    }

    // A reference to the caller's text, so the parser must not outlive it; ParseComponentText
    // creates and uses the parser within one expression.
    const QString& m_s;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_depth = 0;
    Token m_tok;
};

} // namespace

TextObject ParseComponentText(const QString& text)
{
    return Parser(text).parse();
}
