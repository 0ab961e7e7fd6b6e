/** @file form1.h The guide panel form TForm1: the four-page notebook (Interview, Verification,
 * Save, Print) with its controls, and the handlers that turn each action into messages to the
 * host and then show what the host wrote into the shared block. */
#pragma once

#include "guidepanel/controls.h"
#include "guidepanel/guide_block.h"
#include "guidepanel/titles.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv97::guidepanel {

struct LibraryState;

/// Which handler refreshes the Interview page; they differ in the list position, in when
/// GM_QUESTIONSHOWN is sent and in the picture.
enum class QuestionRefresh { Next, Previous, QuestionList, PageChange };

/// The pages of the notebook, the numbers of PageNo.
namespace page {
inline constexpr int kInterview = 0;
inline constexpr int kVerification = 1;
inline constexpr int kSave = 2;
inline constexpr int kPrint = 3;
} // namespace page

/// Question kinds with an effect of their own.
namespace kind {
inline constexpr int kSlips = 200;
inline constexpr int kStatements = 300;
inline constexpr int kBalances = 900;
inline constexpr int kLastPicture = 1000;
inline constexpr int kLastPictureNoListPosition = 1100;
} // namespace kind

inline constexpr int kPictureCount = 13;
inline constexpr int kPanelWidth = 632;
inline constexpr int kPanelHeight = 461;

class TForm1 : public Form {
public:
    /// Builds the form and runs FormCreate (which reads the question titles through `files`).
    TForm1(LibraryState& library, WindowLayer& windows, platform::FileServices& files,
           const platform::CodePage& codepage, std::string titlesFile);
    ~TForm1() override;

    // The controls, in the order the form holds them.
    Notebook* TabbedNotebook1 = nullptr;
    TabSet* TabSet1 = nullptr;
    Panel* Panel10 = nullptr;
    Panel* Panel11 = nullptr;
    Panel* Panel12 = nullptr;
    Memo* Memo10 = nullptr;
    Memo* Memo11 = nullptr;
    Button* BitBtn1Previous = nullptr;
    PictureButton* BitBtn1Help = nullptr;
    Button* BitBtn1Next = nullptr;
    Image* Image1 = nullptr;
    RadioGroup* RadioGroup10 = nullptr;
    TabSet* TabSet2 = nullptr;
    Panel* Panel20 = nullptr;
    Panel* Panel21 = nullptr;
    Panel* Panel22 = nullptr;
    Memo* Memo20 = nullptr;
    Memo* Memo21 = nullptr;
    Button* BitBtn2Previous = nullptr;
    PictureButton* BitBtn2Help = nullptr;
    Button* BitBtn2Next = nullptr;
    TabSet* TabSet3 = nullptr;
    Panel* Panel30 = nullptr;
    Panel* Panel31 = nullptr;
    Memo* Memo30 = nullptr;
    Button* BitBtn3Previous = nullptr;
    PictureButton* BitBtn3Help = nullptr;
    Button* BitBtn3Next = nullptr;
    Button* BitBtn3Save = nullptr;
    TabSet* TabSet4 = nullptr;
    Panel* Panel40 = nullptr;
    Panel* Panel41 = nullptr;
    Panel* Panel42 = nullptr;
    Panel* Panel43 = nullptr;
    Panel* Panel44 = nullptr;
    Memo* Memo41 = nullptr;
    Memo* Memo42 = nullptr;
    Memo* Memo43 = nullptr;
    Button* BitBtn4Previous = nullptr;
    PictureButton* BitBtn4Help = nullptr;
    Button* BitBtn4Next = nullptr;
    Button* BitBtn4Test = nullptr;
    Button* BitBtn4Print = nullptr;
    Button* BitBtn4Configuration = nullptr;
    RadioGroup* RadioGroup11 = nullptr;
    RadioGroup* RadioGroup12 = nullptr;
    /// Image1 to Image13 (Images[0] is Image1).
    std::array<Image*, kPictureCount> Images{};
    ComboBox* ComboBox1 = nullptr;

    // Event handlers. BitBtn1NextClick, BitBtn1PreviousClick, BitBtn1HelpClick and TabSet1Change
    // serve the Next, Previous and Help buttons and the tab sets of all four pages.
    void FormCreate();
    void BitBtn1NextClick();
    void BitBtn1PreviousClick();
    void TabbedNotebook1Change(int newPage);
    void TabSet1Change(int newTab);
    void ComboBox1Click();
    void RadioGroup10Click();
    void RadioGroup11Click();
    void RadioGroup12Click();
    void BitBtn1HelpClick();
    void BitBtn3SaveClick();
    void BitBtn4TestClick();
    void BitBtn4ConfigurationClick();
    void BitBtn4PrintClick();

    /// Enables or disables the Next, Previous and Help buttons and the tab sets of all pages.
    void EnableNavigation(bool enabled);
    void ShowPicture();
    void ShowQuestion(QuestionRefresh refresh);

    // Host-driven jumps.
    void GotoPage(int pageNumber);
    void GotoEntrevueFromPdMenu();

    /// Destroyed by the host: no message leaves the panel any more, it reads no block and its
    /// drawing is gone; it is freed once its code has returned.
    void Retire() override;

    /// How the question titles file was read at creation (the titles themselves are in the list).
    [[nodiscard]] const QuestionTitles& TitlesRead() const { return titlesRead_; }

    /// The rendering of the form; destroyed with the form, before its controls.
    void AttachView(std::unique_ptr<ControlView> view);
    [[nodiscard]] ControlView* View() const { return view_.get(); }

    /// The four tab sets and the Next, Previous and Help buttons of the pages, by page.
    [[nodiscard]] std::array<TabSet*, 4> TabSets() const;
    [[nodiscard]] std::array<Button*, 4> NextButtons() const;
    [[nodiscard]] std::array<Button*, 4> PreviousButtons() const;
    [[nodiscard]] std::array<PictureButton*, 4> HelpButtons() const;
    /// The order in which the Tab key walks the controls that take the keyboard: the page tabs,
    /// then each page from its top down, its button bar left to right, and its tab set last.
    [[nodiscard]] std::vector<Control*> TabOrder() const;

protected:
    void CreateParams(QvwCreateParams& params) override;

private:
    /// The panel's controls: the form and its notebook, then one builder per page in the order
    /// of the pages, then the names for screen readers and the handlers.
    void BuildControls();
    void BuildInterviewPage(Page* page);
    void BuildVerificationPage(Page* page);
    void BuildSavePage(Page* page);
    void BuildPrintPage(Page* page);
    /// The Interview page's question area after its first group and picture, and its list.
    void BuildInterviewChoices();
    void NameForScreenReaders();
    void ConnectEvents();
    /// Picture `number` of the question area (Image1 to Image13).
    void AddImage(int number);
    /// The host's answer to a sent message, or 0 when there is no block.
    std::int32_t Send(std::uint16_t message, std::uint16_t wParam, std::int16_t lParam);
    void SendCommand(std::uint16_t command);
    void PostCommand(std::uint16_t command);
    /// The part that Next and Previous share, from the step message to the refresh of the page.
    void Step(std::uint16_t stepMessage, QuestionRefresh refresh);
    /// The end of Next and Previous: navigation back on, the Help rule of HelpAvailable.
    void EndStep();
    void ShowVerificationItem();
    void HideChoiceGroups(const RadioGroup* except);
    void ShowTextBoxes(bool show);
    void EnableStepControls(bool enabled);
    /// What the Save, Printing Test, Printer Setup and Complete Return buttons' handlers share:
    /// navigation off, the button's command to the host, navigation on.
    void SendButtonCommand(std::uint16_t command);
    /// What the click handlers of the slips, statements and balances groups share: navigation
    /// off, the group's message with its selection to the host, navigation on.
    void SendGroupChoice(std::uint16_t message, const RadioGroup& group);

    LibraryState& library_;
    GuideBlockAccess block_;
    platform::FileServices& files_;
    const platform::CodePage& codepage_;
    std::string titlesFile_;
    QuestionTitles titlesRead_;
    std::unique_ptr<ControlView> view_;
};

} // namespace qv97::guidepanel
