/*
 * Walks JSON text once, left to right, by recursive descent over the grammar, and builds no
 * document: the result is a message for the first problem, or an empty string. The functions share
 * one read position; each starts at the first byte of what it reads and, on success, leaves the
 * position just past it. A failure is passed straight up as false, so nothing is read after the
 * first problem. The position is never reset, so a checker serves one text.
 */
#include "json/strict_json.h"

#include <QSet>

namespace vorka::server {

namespace {

// Bounds the recursion, and with it the stack that a text of nothing but brackets can use. The
// outermost value has depth 0 and a value inside n containers has depth n, so one inside 257 is
// refused.
constexpr int maxDepth = 256;

class StrictJsonChecker {
public:
    explicit StrictJsonChecker(QByteArrayView text)
        : text_(text)
    {
    }

    QString check()
    {
        skipSpace();
        if (!value(0))
            return problem_;
        skipSpace();
        if (pos_ != text_.size())
            fail("text after the JSON value");
        return problem_;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // At the end this gives a NUL, which matches no character the grammar asks for, so value() and
    // items() need no end test. Empty text falls through to number() and gives "unexpected
    // character at offset 0".
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    bool fail(const char* what)
    {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("%1 at offset %2").arg(QLatin1String(what)).arg(pos_);
        return false;
    }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++pos_;
    }

    bool literal(QByteArrayView word)
    {
        if (text_.sliced(pos_).startsWith(word)) {
            pos_ += word.size();
            return true;
        }
        return fail("unknown literal");
    }

    bool value(int depth)
    {
        if (depth > maxDepth)
            return fail("nesting too deep");
        switch (peek()) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            QString ignored;
            return string(ignored);
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // Reads the items of an object or array, after its opening bracket, up to its closing one.
    template <typename ReadItem> bool items(char closing, const char* expected, ReadItem readItem)
    {
        ++pos_;  // the opening bracket
        skipSpace();
        if (peek() == closing) {
            ++pos_;
            return true;
        }
        // A comma leads back to readItem(), so a trailing one is refused there: in "[1,]" value()
        // meets the bracket and number() reports an unexpected character at offset 3.
        while (true) {
            skipSpace();
            if (!readItem())
                return false;
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == closing) {
                ++pos_;
                return true;
            }
            return fail(expected);
        }
    }

    bool object(int depth)
    {
        QSet<QString> keys;
        return items('}', "expected ',' or '}'", [&] {
            if (peek() != '"')
                return fail("expected a member name");
            const qsizetype keyStart = pos_;
            QString key;
            if (!string(key))
                return false;
            if (keys.contains(key)) {
                pos_ = keyStart;
                return fail("member given twice");
            }
            keys.insert(key);
            skipSpace();
            if (peek() != ':')
                return fail("expected ':'");
            ++pos_;
            skipSpace();
            return value(depth);
        });
    }

    bool array(int depth)
    {
        return items(']', "expected ',' or ']'", [&] { return value(depth); });
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads a string; its decoded value goes to out so that member names compare as readers see them.
    bool string(QString& out)
    {
        ++pos_;  // opening quote
        // Holds UTF-8 bytes not yet decoded. They are gathered, not converted one at a time,
        // because a character may span several bytes.
        QByteArray raw;
        while (true) {
            if (atEnd())
                return fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                out += QString::fromUtf8(raw);
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character in a string");
            if (c != '\\') {
                raw += c;
                ++pos_;
                continue;
            }
            const char escaped = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                raw += escaped;
                break;
            case 'b':
                raw += '\b';
                break;
            case 'f':
                raw += '\f';
                break;
            case 'n':
                raw += '\n';
                break;
            case 'r':
                raw += '\r';
                break;
            case 't':
                raw += '\t';
                break;
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = pos_ + 2 + i < text_.size() ? hexDigit(text_[pos_ + 2 + i]) : -1;
                    if (digit < 0)
                        return fail("invalid \\u escape");
                    unit = char16_t(unit * 16 + digit);
                }
                out += QString::fromUtf8(raw);
                raw.clear();
                out += QChar(unit);
                // These four digits and the two bytes skipped below make up the six of the escape.
                pos_ += 4;
                break;
            }
            default:
                return fail("escape that JSON does not define");
            }
            pos_ += 2;
        }
    }

    bool digits()
    {
        const qsizetype start = pos_;
        while (!atEnd() && peek() >= '0' && peek() <= '9')
            ++pos_;
        return pos_ > start;
    }

    bool number()
    {
        if (peek() == '-')
            ++pos_;
        // A leading zero stands alone: in "01" the number ends after the 0, and check() then
        // reports text after the JSON value at offset 1.
        if (peek() == '0') {
            ++pos_;
        } else if (!digits()) {
            return fail("unexpected character");
        }
        if (peek() == '.') {
            ++pos_;
            if (!digits())
                return fail("digits expected after '.'");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-')
                ++pos_;
            if (!digits())
                return fail("digits expected in the exponent");
        }
        return true;
    }

    QByteArrayView text_;
    qsizetype pos_ = 0;
    QString problem_;
};

}  // namespace

QString strictJsonProblem(QByteArrayView text)
{
    return StrictJsonChecker(text).check();
}

}  // namespace vorka::server
