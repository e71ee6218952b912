#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace CommonLib {

// A named list of number pairs (input, output), kept in insertion order until sorted. It takes
// no lock; its owner guards it.
class InterpolationTable {
public:
    using Point = std::pair<double, double>;

    explicit InterpolationTable(std::string name)
        : m_name(std::move(name))
    {
    }
    virtual ~InterpolationTable() = default;

    void addPoint(const Point& point) { m_points.push_back(point); }
    void addPoint(double first, double second) { m_points.emplace_back(first, second); }
    // The later points move down; an index at or past the end removes nothing.
    void removePoint(std::size_t index);
    void clear() { m_points.clear(); }
    Point& point(std::size_t index) { return m_points.at(index); }
    const Point& point(std::size_t index) const { return m_points.at(index); }
    std::size_t size() const { return m_points.size(); }
    // Ascending by output (the second value).
    void sort();

    const std::string& name() const { return m_name; }

private:
    std::vector<Point> m_points;
    std::string m_name;
};

} // namespace CommonLib
