#pragma once
// The message boxes the shell shows during a test, kept instead of put on the screen.
#include "app/shell/app/MessageBoxes.h"

#include <deque>
#include <string>
#include <vector>

namespace ShellTest {

struct ShownBox {
    std::string caption;
    std::string text;
};

inline std::vector<ShownBox>& shownBoxes()
{
    static std::vector<ShownBox> boxes;
    return boxes;
}

// What every kept box answers, as the user's click would (0 where no answer is asked).
inline int& boxAnswer()
{
    static int answer = 0;
    return answer;
}

// Answers for the next boxes, one each in turn, before boxAnswer answers the rest.
inline std::deque<int>& nextBoxAnswers()
{
    static std::deque<int> answers;
    return answers;
}

inline int keepShownBox(const std::string& caption, const std::string& text, long)
{
    shownBoxes().push_back({ caption, text });
    if (nextBoxAnswers().empty())
        return boxAnswer();
    const int answer = nextBoxAnswers().front();
    nextBoxAnswers().pop_front();
    return answer;
}

// From now on the shell's boxes are kept and answered with `answer`; the record starts empty.
inline void keepBoxes(int answer = 0)
{
    shownBoxes().clear();
    nextBoxAnswers().clear();
    boxAnswer() = answer;
    setMessageBoxSink(&keepShownBox);
}

inline void showBoxesAgain()
{
    setMessageBoxSink(nullptr);
}

} // namespace ShellTest
