// A small well-formedness check of XML text: one root element, every element closed in order,
// attribute values quoted, no stray '<' or '&' in text. Counts the elements by name.
#pragma once

#include <map>
#include <string>

class tXmlChecker
{
public:
    // True when text is well formed; otherwise false and getError says where and why.
    bool check(const std::string& text);

    const std::string& getError() const noexcept { return _error; }
    const std::string& getRoot() const noexcept { return _root; }
    int count(const std::string& element) const;

private:
    bool _fail(std::size_t at, const std::string& why);

    std::string _error;
    std::string _root;
    std::map<std::string, int> _counts;
};
