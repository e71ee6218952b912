#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Lines that one box (or standard error) tells together, however many come: the first kListed
// are kept, and the rest are counted and told as "(and N more)", as the program's other
// shortened lists end.
class ToldList {
public:
    static constexpr std::size_t kListed = 8;

    void add(const std::string& line);
    void clear();
    bool empty() const { return m_count == 0; }
    std::size_t count() const { return m_count; }
    const std::vector<std::string>& listed() const { return m_listed; }
    // The kept lines, one a line, then "(and N more)" when more came.
    std::string text() const;
    // "(and N more)", or empty when every line is kept.
    std::string rest() const;

private:
    std::vector<std::string> m_listed;
    std::size_t m_count = 0;
};
