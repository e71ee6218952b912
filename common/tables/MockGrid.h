#pragma once
#include "common/tables/Grid.h"

namespace CommonLib {

class MockGrid : public Grid {
public:
    explicit MockGrid(std::string name);
};

// What a grid pane shows before it is given a real grid: a grid named "mock" holding one empty
// "Null Table".
class NullGrid : public MockGrid {
public:
    NullGrid();
};

} // namespace CommonLib
