/*
 * Checks in one pass from left to right that tags nest and close, keeping a stack of the open
 * elements' names. Each turn of the main loop consumes one character of text or a whole
 * declaration, comment or tag. Start tags also record the root and the element counts, which can
 * be asked for afterwards. The first fault ends the pass with its byte offset in the message.
 */
#include "tXmlChecker.h"

#include <cctype>
#include <vector>

namespace {

bool isNameChar(char c)
{
    // The cast matters because isalnum is undefined for negative values, which a plain char above
    // 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

} // namespace

bool tXmlChecker::_fail(std::size_t at, const std::string& why)
{
    _error = "at " + std::to_string(at) + ": " + why;
    return false;
}

int tXmlChecker::count(const std::string& element) const
{
    // find is used because operator[] would insert the missing element and cannot be called in a
    // const method.
    const auto found = _counts.find(element);
    return found == _counts.end() ? 0 : found->second;
}

bool tXmlChecker::check(const std::string& text)
{
    std::vector<std::string> open;
    bool rootClosed = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] != '<') {
            if (text[i] == '&') {
                const std::size_t end = text.find(';', i);
                // Only the distance to the semicolon is tested, not the entity's name: "&amp;" has
                // it 4 bytes on, and more than 8 counts as bare.
                if (end == std::string::npos || end - i > 8)
                    return _fail(i, "a bare '&'");
            } else if (open.empty() && std::isspace(static_cast<unsigned char>(text[i])) == 0) {
                return _fail(i, "text outside the root element");
            }
            ++i;
            continue;
        }
        if (text.compare(i, 5, "<?xml") == 0) {
            const std::size_t end = text.find("?>", i);
            if (end == std::string::npos || i != 0)
                return _fail(i, "a misplaced or unterminated declaration");
            i = end + 2;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i);
            if (end == std::string::npos)
                return _fail(i, "an unterminated comment");
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < n && text[i + 1] == '/';
        std::size_t j = i + (closing ? 2 : 1);
        const std::size_t nameStart = j;
        while (j < n && isNameChar(text[j]))
            ++j;
        const std::string name = text.substr(nameStart, j - nameStart);
        if (name.empty())
            return _fail(i, "a tag without a name");
        if (closing) {
            while (j < n && std::isspace(static_cast<unsigned char>(text[j])) != 0)
                ++j;
            if (j >= n || text[j] != '>')
                return _fail(j, "an unterminated closing tag");
            // Elements must close in reverse order, so only the innermost open name may match.
            if (open.empty() || open.back() != name)
                return _fail(i, "</" + name + "> closes nothing open");
            open.pop_back();
            rootClosed = open.empty();
            i = j + 1;
            continue;
        }
        // The second condition refuses a root when one is left from an earlier check on the same
        // object.
        if (rootClosed || (open.empty() && !_root.empty()))
            return _fail(i, "a second root element");
        if (open.empty())
            _root = name;
        ++_counts[name];
        // Attributes: name="value" or name='value', then '>' or '/>'.
        while (true) {
            while (j < n && std::isspace(static_cast<unsigned char>(text[j])) != 0)
                ++j;
            if (j >= n)
                return _fail(i, "an unterminated tag");
            if (text[j] == '>') {
                open.push_back(name);
                ++j;
                break;
            }
            if (text.compare(j, 2, "/>") == 0) {
                j += 2;
                // A self-closing element is never pushed, so if nothing is open here it was the
                // root itself.
                rootClosed = open.empty();
                break;
            }
            const std::size_t attributeStart = j;
            while (j < n && isNameChar(text[j]))
                ++j;
            if (j == attributeStart || j >= n || text[j] != '=')
                return _fail(j, "an attribute without '='");
            ++j;
            if (j >= n || (text[j] != '"' && text[j] != '\''))
                return _fail(j, "an unquoted attribute value");
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            const std::size_t end = text.find(text[j], j + 1);
            if (end == std::string::npos)
                return _fail(j, "an unterminated attribute value");
            if (text.substr(j + 1, end - j - 1).find('<') != std::string::npos)
                return _fail(j, "'<' in an attribute value");
            j = end + 1;
        }
        i = j;
    }
    if (!open.empty())
        return _fail(n, "<" + open.back() + "> is never closed");
    if (_root.empty())
        return _fail(0, "no root element");
    return true;
}
