// The open and save dialogs and message boxes answered from the script, and
// InitCommonControls.
#include "win32_testsupport.h"

#include "sim/win32/probe.h"
#include "sim/win32/script.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace win32test;
namespace fs = std::filesystem;
namespace script = sim::win32;

// The filter is a run of label and pattern pairs, each string ended by a NUL, with an empty string
// closing the list. The literal spells one NUL after the pattern and its own terminator supplies
// the second, so dropping the last \0 would leave the list unterminated.
const char kFilter[] = "Tovaly Gradient Files *.TG\0*.TG\0";

// Each test starts from a complete request for opening a file and changes just the fields it is
// about. The request points into buffer, so the chosen path is read from there, not from the
// structure.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script's answers and records live outside the fixture, so they are cleared before
        // and after each test to keep one test's leftovers from answering another.
        script::Reset();
        std::ofstream(dir / "a.TG") << "x";
        owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        // The buffer is input as well as output: its text is the name the dialog starts with, so
        // it must be a terminated string before the call. Zeroed, it means no initial name.
        std::memset(buffer, 0, sizeof buffer);
        std::memset(&ofn, 0, sizeof ofn);
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.hInstance = GetModuleHandleA(nullptr);
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        // This has to match the size of buffer, and the count includes the terminating NUL.
        ofn.nMaxFile = 500;
        ofn.lpstrTitle = "Load Gradient File..";
        ofn.Flags = OFN_FILEMUSTEXIST;
        // Written without a dot, and unlike the filter's TG, so that a test can tell an added
        // extension from a typed one.
        ofn.lpstrDefExt = "BLT";
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        script::Reset();
    }

    const sombril_test::TempDir scratch;
    // Members are initialised in the order they are declared, so scratch must stay above this
    // line.
    const fs::path dir = scratch.Path();
    HWND owner = nullptr;
    char buffer[500];
    OPENFILENAMEA ofn;
};

TEST_F(FileDialogTest, TheOpenDialogShowsItsSettingsAndAnswersTheFullPath)
{
    script::Give(script::Answer::FileName((dir / "a.TG").string()));
    EXPECT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_TRUE(script::Failures().empty());
    const std::string path = (dir / "a.TG").string();
    EXPECT_EQ(std::string(buffer), path);
    // The path ends in "a.TG", four characters: the name starts 4 before the end, and the
    // extension, counted after the dot, 2 before it.
    EXPECT_EQ(ofn.nFileOffset, path.size() - 4);
    EXPECT_EQ(ofn.nFileExtension, path.size() - 2);
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    ASSERT_EQ(script::FileDialogs().size(), 1u);
    const script::FileDialogShown& shown = script::FileDialogs()[0];
    EXPECT_FALSE(shown.save);
    EXPECT_EQ(shown.owner, owner);
    EXPECT_EQ(shown.instance, GetModuleHandleA(nullptr));
    EXPECT_EQ(shown.title, "Load Gradient File..");
    ASSERT_EQ(shown.filter.size(), 1u);
    EXPECT_EQ(shown.filter[0].first, "Tovaly Gradient Files *.TG");
    EXPECT_EQ(shown.filter[0].second, "*.TG");
    EXPECT_EQ(shown.filterIndex, 1u);
    EXPECT_FALSE(shown.customFilter);
    EXPECT_EQ(shown.initialFile, "");
    EXPECT_FALSE(shown.hasInitialDir);
    EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST));
    EXPECT_EQ(shown.defaultExtension, "BLT");
    EXPECT_EQ(shown.maxFile, 500u);
    EXPECT_FALSE(shown.hook);
    EXPECT_FALSE(shown.templateName);
    EXPECT_FALSE(shown.cancelled);
    EXPECT_EQ(shown.result, path);
}

TEST_F(FileDialogTest, ANameTypedWithoutExtensionGetsTheDefaultOne)
{
    // Neither name saved below is on disk, so the flag demanding an existing file is dropped.
    ofn.Flags = 0;
    ofn.lpstrTitle = "Save Gradient File..";
    script::Give(script::Answer::FileName((dir / "new").string()));
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(buffer), (dir / "new.BLT").string());
    EXPECT_TRUE(script::FileDialogs()[0].save);

    // A name that has an extension keeps it, although it is not the default one: "b.TG" does not
    // become "b.TG.BLT".
    script::Give(script::Answer::FileName((dir / "b.TG").string()));
    EXPECT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(std::string(buffer), (dir / "b.TG").string());
}

TEST_F(FileDialogTest, CancelLeavesTheBufferAsItWas)
{
    std::strcpy(buffer, "keep");
    script::Give(script::Answer::Cancel());
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(buffer, "keep");
    // The dialog returns FALSE for a cancel and for an error alike; an extended error of 0 is what
    // marks the cancel.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(script::FileDialogs()[0].cancelled);
    EXPECT_EQ(script::FileDialogs()[0].initialFile, "keep");
    EXPECT_TRUE(script::Failures().empty());
}

TEST_F(FileDialogTest, TheOpenDialogDoesNotCloseOnAMissingFile)
{
    script::Give(script::Answer::FileName((dir / "missing").string()));
    // The refused name ends the call like a cancel, with the buffer untouched, and is reported as
    // a failure of the script.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(buffer, "");
    ASSERT_EQ(script::Failures().size(), 1u);
    EXPECT_NE(script::Failures()[0].find("Load Gradient File.."), std::string::npos);
    EXPECT_NE(script::Failures()[0].find("does not exist"), std::string::npos);
}

TEST_F(FileDialogTest, APathLongerThanTheBufferFailsWithTheSizeItNeeds)
{
    // The real buffer still has 500 bytes; only the size told to the dialog shrinks, to less than
    // the path needs.
    ofn.nMaxFile = 10;
    const std::string path = (dir / "a.TG").string();
    script::Give(script::Answer::FileName(path));
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // On this error the first two bytes of the buffer hold the needed length, not text. It counts
    // the terminating NUL, hence the path's size plus 1.
    WORD needed;
    std::memcpy(&needed, buffer, sizeof needed);
    EXPECT_EQ(needed, path.size() + 1);

    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST(Win32MessageBox, AnswersWithAButtonOfTheBoxAndRecordsIt)
{
    script::Reset();
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    script::Give(script::Answer::Button(IDOK));
    EXPECT_EQ(MessageBoxA(owner, "Cannot read x.TG", "Load Gradient", MB_OK | MB_ICONERROR), IDOK);
    script::Give(script::Answer::Button(IDYES));
    // An OK box has no Yes button, so the answer is refused: the call returns 0 and the failure
    // names button 6, the value of IDYES.
    EXPECT_EQ(MessageBoxA(owner, "again", nullptr, MB_OK), 0);
    ASSERT_EQ(script::MessageBoxes().size(), 2u);
    EXPECT_EQ(script::MessageBoxes()[0].owner, owner);
    EXPECT_EQ(script::MessageBoxes()[0].text, "Cannot read x.TG");
    EXPECT_EQ(script::MessageBoxes()[0].caption, "Load Gradient");
    EXPECT_EQ(script::MessageBoxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    // A null caption is recorded as the "Error" that Windows shows by default.
    EXPECT_EQ(script::MessageBoxes()[1].caption, "Error");
    ASSERT_EQ(script::Failures().size(), 1u);
    EXPECT_NE(script::Failures()[0].find("button 6"), std::string::npos);
    DestroyWindow(owner);
    script::Reset();
}

// What a reader of the boxes is given and the button that closes each box:
// its default one, as Enter presses it.
std::vector<script::MessageBoxShown> theBoxesRead;
// The reader is handed over as a plain function address and cannot capture anything, which is why
// it collects into a variable at namespace scope.
void ReadBox(const script::MessageBoxShown& shown)
{
    theBoxesRead.push_back(shown);
}

TEST(Win32MessageBox, AReaderClosesEachBoxWithItsDefaultButtonAndLeavesTheQueue)
{
    const struct {
        UINT type;
        int result;
        // Also used as the box's text, so the records can be matched to their cases in order.
        const char* why;
    } cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK, "the one button"},
        {MB_OKCANCEL, IDOK, "no MB_DEFBUTTONn: the first"},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, "MB_DEFBUTTON2: the second"},
        {MB_YESNOCANCEL | 0x200, IDCANCEL, "MB_DEFBUTTON3: the third"},
        {MB_YESNO | 0x200, IDYES, "MB_DEFBUTTON3 on two buttons: the first"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, "the second of three"},
        {MB_RETRYCANCEL, IDRETRY, "the first of two"},
        {0x7, 0, "no such box type: no button"},
    };
    script::Reset();
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    // The vector outlives the test, so a repeated run would otherwise count the earlier boxes too.
    theBoxesRead.clear();
    script::ReadMessageBoxes(&ReadBox);
    // Meant for a later call: the boxes do not take it.
    script::Give(script::Answer::Button(IDNO));
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxA(owner, c.why, "Reader", c.type), c.result) << c.why;
    ASSERT_EQ(theBoxesRead.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(theBoxesRead[i].text, cases[i].why);
        EXPECT_EQ(theBoxesRead[i].type, cases[i].type) << cases[i].why;
        EXPECT_EQ(theBoxesRead[i].result, cases[i].result) << cases[i].why;
    }
    EXPECT_EQ(script::MessageBoxes().size(), std::size(cases));
    // The one answer left is the IDNO given before the loop.
    EXPECT_EQ(script::Unused(), 1u);
    // Even the box of unknown type, which returned 0, counts as no failure while a reader is set.
    EXPECT_EQ(script::Failures(), std::vector<std::string>{});

    // Given back to the script, the next box takes the answer left for it.
    script::ReadMessageBoxes(nullptr);
    // A Yes/No box is used because the waiting IDNO must be one of its buttons to be accepted.
    EXPECT_EQ(MessageBoxA(owner, "back", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(theBoxesRead.size(), std::size(cases));
    EXPECT_EQ(script::Unused(), 0u);
    DestroyWindow(owner);
    script::Reset();
}

TEST(Win32CommonControls, EveryInitialisationIsCounted)
{
    // Other code in the same process may have initialised the controls already, so the test
    // compares with the count so far instead of expecting 1.
    const int before = sim::win32::CommonControlsInits();
    InitCommonControls();
    EXPECT_EQ(sim::win32::CommonControlsInits(), before + 1);
}

} // namespace
