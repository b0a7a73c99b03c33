// The host's colour dialog answered from the script: what the callback hears,
// what the dialog leaves in the colour word, and what is recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/hsvdlg.h"
#include "sim/host.h"
#include "sim/ui/hsvdlg.h"
#include "sim/win32/script.h"

namespace {

// Turns each call of the dialog into one line of text in `heard`, in the order the calls come. The
// tests compare the whole list at once, so a missing, extra or misplaced call fails just as a
// wrong argument does.
class RecordingCallback : public HSVCallback {
public:
    ~RecordingCallback() override {}
    void ButtonDown() override { heard.push_back("down"); }
    void ButtonUp(BOOL accept) override { heard.push_back("up " + std::to_string(accept)); }
    void ColorChanged(DWORD colour, BOOL buttonUp) override
    {
        char buf[48];
        // Eight hex digits keep the top byte visible, so 0xFF80 reads "changed 0x0000FF80 0". The
        // longest line, with an eleven-character int at the end, is 30 characters and fits the
        // buffer.
        std::snprintf(buf, sizeof buf, "changed 0x%08X %d", static_cast<unsigned>(colour), buttonUp);
        heard.push_back(buf);
    }
    void BeingDestroyed(IPoint2 pos) override
    {
        heard.push_back("destroyed " + std::to_string(pos.x) + "," + std::to_string(pos.y));
    }
    std::vector<std::string> heard;
};

namespace script = sim::win32;

// Only a number to recognise: no window is created for it, and the tests check just that the same
// handle comes back in the record.
HWND const OWNER = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));

// Resets both the host's state and the script before each test, since the counts and indexes below
// assume that the lists start empty and that no answer is left from an earlier test.
class HsvDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::ResetHostState();
        script::Reset();
    }
    void TearDown() override
    {
        sim::ui::ClearColourDialogCalls();
        script::Reset();
    }
};

TEST_F(HsvDlgTest, EachWordIsOneChangeAndTheLastStaysInTheWord)
{
    // The second word equals the starting colour, so the final value alone could not tell two
    // changes from none. It is the callback's list that shows both were made.
    sim::ui::QueueColourAnswer({0x0000FF80, 0x00D200B4});
    RecordingCallback cb;
    DWORD colour = 0x00D200B4;
    // The return is 1 when the dialog is accepted and 0 when it is cancelled or has no answer to
    // use.
    EXPECT_EQ(HSVDlg_Do(OWNER, &colour, nullptr, &cb, "Choose Key Color"), 1);
    // Each word gives three calls: down, the change with its buttonUp flag 0, then up with accept
    // 1. Two words make six lines, and the close adds the seventh, at 0,0 because no position was
    // passed.
    std::vector<std::string> expected = {
        "down", "changed 0x0000FF80 0", "up 1", "down", "changed 0x00D200B4 0", "up 1",
        "destroyed 0,0",
    };
    EXPECT_EQ(cb.heard, expected);
    EXPECT_EQ(colour, 0x00D200B4u);

    // An ASSERT rather than an EXPECT, because the next line indexes the list and must not run
    // when it is empty.
    ASSERT_EQ(sim::ui::ColourDialogCalls().size(), 1u);
    const sim::ui::ColourDialogCall& call = sim::ui::ColourDialogCalls()[0];
    EXPECT_EQ(call.owner, OWNER);
    EXPECT_EQ(call.start, 0x00D200B4u);
    EXPECT_EQ(call.position, nullptr);
    EXPECT_EQ(call.title, "Choose Key Color");
    EXPECT_TRUE(call.answered);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(call.words, (std::vector<DWORD>{0x0000FF80, 0x00D200B4}));
    EXPECT_EQ(call.result, 0x00D200B4u);
    EXPECT_EQ(script::Unused(), 0u);
    EXPECT_TRUE(sim::ui::ColourDialogErrors().empty());
    EXPECT_TRUE(script::Failures().empty());
}

TEST_F(HsvDlgTest, AnswersAreUsedInOrderAndAnEmptyOneChangesNothing)
{
    sim::ui::QueueColourAnswer({});
    // Given straight to the script rather than through QueueColourAnswer. Both ways feed one
    // queue, so two answers are now unused and they are taken in the order they were added.
    script::Give(script::Answer::ColourChanges({0x00010203}));
    EXPECT_EQ(script::Unused(), 2u);

    RecordingCallback first;
    IPoint2 where(40, 50);
    DWORD colour = 0x00ABCDEF;
    EXPECT_EQ(HSVDlg_Do(OWNER, &colour, &where, &first, "First"), 1);
    // An empty answer is still an accept: the result is 1 and the word is untouched, but there is
    // no down, change or up, only the close at the position passed in.
    EXPECT_EQ(first.heard, std::vector<std::string>{"destroyed 40,50"});
    EXPECT_EQ(colour, 0x00ABCDEFu);
    // Compares the pointer itself, not the coordinates, so `where` has to be the very object
    // handed to the dialog.
    EXPECT_EQ(sim::ui::ColourDialogCalls().back().position, &where);

    RecordingCallback second;
    EXPECT_EQ(HSVDlg_Do(OWNER, &colour, nullptr, &second, "Second"), 1);
    EXPECT_EQ(colour, 0x00010203u);
    // The second showing starts from what the first left in the word, here the unchanged
    // 0x00ABCDEF.
    EXPECT_EQ(sim::ui::ColourDialogCalls().back().start, 0x00ABCDEFu);
    EXPECT_EQ(sim::ui::ColourDialogCalls().back().title, "Second");
}

// A cancel after the changes: the callback heard each change, and the word
// holds the starting colour again; nothing tells the callback of that.
TEST_F(HsvDlgTest, ACancelAfterTheChangesPutsTheStartingColourBack)
{
    // The second argument makes the answer end in a cancel once its words have been played.
    sim::ui::QueueColourAnswer({0x0000FF80, 0x00112233}, true);
    RecordingCallback cb;
    DWORD colour = 0x00D200B4;
    EXPECT_EQ(HSVDlg_Do(OWNER, &colour, nullptr, &cb, "Choose Key Color"), 0);
    const std::vector<std::string> expected = {
        "down", "changed 0x0000FF80 0", "up 1", "down", "changed 0x00112233 0", "up 1",
        "destroyed 0,0",
    };
    EXPECT_EQ(cb.heard, expected);
    EXPECT_EQ(colour, 0x00D200B4u);
    ASSERT_EQ(sim::ui::ColourDialogCalls().size(), 1u);
    const sim::ui::ColourDialogCall& call = sim::ui::ColourDialogCalls()[0];
    EXPECT_TRUE(call.answered);
    EXPECT_TRUE(call.cancelled);
    // The record keeps the words that were tried even though the result is the starting colour, so
    // a cancelled showing can still be told from one that changed nothing.
    EXPECT_EQ(call.words, (std::vector<DWORD>{0x0000FF80, 0x00112233}));
    EXPECT_EQ(call.result, 0x00D200B4u);
    EXPECT_TRUE(script::Failures().empty());

    // Cancelled at once: nothing heard but the close.
    sim::ui::QueueColourAnswer({}, true);
    RecordingCallback at;
    // The word still holds the starting colour from the first cancel. Records pile up within a
    // test, so this showing is the one at index 1.
    EXPECT_EQ(HSVDlg_Do(OWNER, &colour, nullptr, &at, "Choose Key Color"), 0);
    EXPECT_EQ(at.heard, std::vector<std::string>{"destroyed 0,0"});
    EXPECT_EQ(colour, 0x00D200B4u);
    EXPECT_TRUE(sim::ui::ColourDialogCalls()[1].cancelled);
}

// A showing with no answer queued, or with an answer meant for another kind
// of call next, is an error that changes nothing; the answer stays for the
// call it was meant for.
TEST_F(HsvDlgTest, AShowingWithoutAColourAnswerIsAnErrorThatChangesNothing)
{
    // `error` is a fragment that the message must contain: the dialog's quoted title when the
    // queue is empty, or the kind of answer that was found when the next one is for something
    // else.
    const struct {
        const char* name;
        bool menuAnswer; // a popup menu's answer queued first
        const char* error;
    } cases[] = {
        {"no answer", false, "\"Choose Key Color\""},
        {"a menu's answer", true, "popup menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menuAnswer)
            script::Give(script::Answer::Choose(40005));
        RecordingCallback cb;
        DWORD colour = 0x00112233;
        // The result 0 is the same as for a cancel; the difference is that the callback does not
        // even hear the close, and the record has `answered` false.
        EXPECT_EQ(HSVDlg_Do(OWNER, &colour, nullptr, &cb, "Choose Key Color"), 0);
        EXPECT_TRUE(cb.heard.empty());
        EXPECT_EQ(colour, 0x00112233u);
        ASSERT_EQ(sim::ui::ColourDialogErrors().size(), 1u);
        EXPECT_NE(sim::ui::ColourDialogErrors()[0].find(c.error), std::string::npos)
            << sim::ui::ColourDialogErrors()[0];
        // The same message goes to the script's failures and to the dialog's own errors. Equality
        // holds on the second pass only if the first pass's entries were cleared from both lists.
        EXPECT_EQ(script::Failures(), sim::ui::ColourDialogErrors());
        ASSERT_EQ(sim::ui::ColourDialogCalls().size(), 1u);
        EXPECT_FALSE(sim::ui::ColourDialogCalls()[0].answered);
        EXPECT_EQ(sim::ui::ColourDialogCalls()[0].result, 0x00112233u);
        // The menu's answer is still queued after the failed showing, so the count is 1 in that
        // case and 0 in the other.
        EXPECT_EQ(script::Unused(), c.menuAnswer ? 1u : 0u);

        sim::ResetHostState(); // forgets the showings and errors
        EXPECT_TRUE(sim::ui::ColourDialogCalls().empty());
        EXPECT_TRUE(sim::ui::ColourDialogErrors().empty());
        // Drops the menu answer left unused, so that a case added after it would not find it at
        // the head of the queue.
        script::Reset();
    }
}

} // namespace
