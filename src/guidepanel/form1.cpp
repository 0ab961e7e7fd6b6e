/** @file form1.cpp The guide panel form: its controls with their texts, places and colours, the
 * loading of the question titles, and the handlers of every step with their messages to the
 * host in order. */
#include "guidepanel/form1.h"

#include "guidepanel/library.h"
#include "guidepanel/titles.h"

namespace qv97::guidepanel {

namespace {

// The notebook's page area inside the 632 by 461 form, under the row of tabs.
constexpr Bounds kPageArea{5, 26, 622, 430};
// Puts a page's tab set at y = 430 - 21 = 409, along the bottom edge of the page area.
constexpr int kTabSetHeight = 21;
constexpr int kButtonBarHeight = 34;
// A panel with a single border line and a border width of 1 keeps 2 pixels free on each side.
constexpr int kFrameInset = 2;

// The order fixes the page numbers: a caption's position is the notebook index, which is sent to
// the host and compared with the host's PageNo().
const char* const kPageCaptions[4] = {"Interview", "Verification", "Save", "Print"};

// The captions as the suite shows them, its misprints included ("T4A(OAS}" with its brace,
// "Faming" for Farming), like the unaccented hint of the Interview page's Previous button and the
// trailing spaces of the Save and Print pages' lines: they are the suite's own texts, which
// preparers and the hosts' guides know, so they are kept byte for byte. The host hears of a
// choice by its position in the group: "correcting" a text would gain nothing.
// clang-format off
const char* const kSlips[] = {
    "T3", "T4", "T4A", "T4A(OAS}", "T4A(P)", "T4E", "T4F", "T4PS", "T4RIF", "T4RSP",
    "T5", "T102", "T600", "T2202", "T5006", "T5007", "T5008", "Film"};
// The position of an entry is the number the host receives for the choice, so inserting or
// reordering entries changes the meaning of GM_STATEMENTCHOSEN. The same holds for the slips and
// the balances.
const char* const kStatements[] = {
    "Real estate rentals (T776)", "Professional activities (T2032)",
    "Business activities (T2124)", "Commission income and expenses",
    "Faming activities (T2042)", "Fishing activities (T2121)"};
const char* const kBalances[] = {
    "Canadian or U.S. donations", "Restricted farm losses", "Net capital losses",
    "Non-capital losses", "Farming and fishing losses", "Reserves on dispositions of property",
    "Investment tax credit", "Moving expenses", "Cumulative gains limit", "CNIL"};
// clang-format on
static_assert(std::size(kSlips) == 18);

Font SansSerif(int pixels, bool bold, Rgb colour = colour::kBlack) {
    return Font{"MS Sans Serif", pixels, bold, colour};
}

/// A text box of the panel: borderless, white, disabled (display only).
Memo* AddMemo(Control* parent, const char* name, Bounds bounds) {
    Memo* memo = parent->Add<Memo>(name);
    memo->bounds = bounds;
    memo->colour = colour::kWhite;
    memo->border = false;
    // Disabling keeps a person out; SetText and SetLines still work on the box.
    memo->SetEnabled(false);
    return memo;
}

/// The blue top panel of a page with its dark blue button bar at the bottom.
Panel* AddTopPanel(Control* page, const char* name, int height) {
    Panel* panel = page->Add<Panel>(name);
    panel->bounds = {0, 0, 622, height};
    panel->colour = colour::kBlue;
    panel->borderLine = true;
    panel->borderWidth = 1;
    return panel;
}

/// The white area at the top of a page's blue panel, above the button bar.
Panel* AddWhiteArea(Panel* top, const char* name) {
    Panel* area = top->Add<Panel>(name);
    // The area ends at y = 2 + 100 = 102. In a top panel 140 high the button bar starts at 104,
    // which leaves 2 pixels between them.
    area->bounds = {kFrameInset, kFrameInset, 618, 100};
    area->colour = colour::kWhite;
    return area;
}

Panel* AddButtonBar(Panel* top, const char* name) {
    Panel* bar = top->Add<Panel>(name);
    // Measured from the bottom of the top panel: 140 - 2 - 34 = 104 on the first three pages and
    // 260 - 2 - 34 = 224 on Print. The panel's bounds must therefore be set before its bar is
    // added.
    bar->bounds = {kFrameInset, top->bounds.height - kFrameInset - kButtonBarHeight, 618,
                   kButtonBarHeight};
    bar->colour = colour::kDarkBlue;
    return bar;
}

// T is Button or a class derived from it, since the caption is set here.
template <typename T>
T* AddButton(Panel* bar, const std::string& name, Bounds bounds, const char* caption) {
    T* button = bar->Add<T>(name);
    button->bounds = bounds;
    button->caption = caption;
    return button;
}

// The group covers the area right of the picture, where Memo10 and Memo11 also lie, so it starts
// hidden and ShowQuestion shows one or the other. No entry is selected yet, so the first selection
// made later runs the click handler.
RadioGroup* AddChoiceGroup(Panel* area, const char* name, const char* caption, int columns,
                           const char* const* first, const char* const* last) {
    RadioGroup* group = area->Add<RadioGroup>(name);
    group->bounds = {100, 0, 518, 100};
    group->caption = caption;
    group->columns = columns;
    group->items.assign(first, last);
    group->font = Font{"Arial", 12, true, colour::kBlack};
    group->colour = colour::kWhite;
    group->SetVisible(false);
    group->SetEnabled(false);
    return group;
}

} // namespace

TForm1::TForm1(LibraryState& library, WindowLayer& windows, platform::FileServices& files,
               const platform::CodePage& codepage, std::string titlesFile)
    : Form("Form1", windows, &library.gate), library_(library), block_(library.GuideBlock),
      files_(files), codepage_(codepage), titlesFile_(std::move(titlesFile)) {
    BuildControls();
    FormCreate();
}

TForm1::~TForm1() {
    // The controls hold plain pointers to the view, so they are detached before the view is
    // destroyed. The base class destroys the controls themselves only afterwards.
    SetView(nullptr);
    view_.reset();
}

void TForm1::Retire() {
    block_.Detach();
    SetView(nullptr);
    if (view_) {
        view_->Retire();
    }
    Form::Retire();
}

// The form owns the view, while its controls only point to it. Passing nullptr leaves the panel
// running without a display.
void TForm1::AttachView(std::unique_ptr<ControlView> view) {
    view_ = std::move(view);
    SetView(view_.get());
}

namespace {

/// The tab set at the foot of a page.
TabSet* AddTabSet(Page* page, int number) {
    TabSet* tabs = page->Add<TabSet>("TabSet" + std::to_string(number));
    tabs->bounds = {0, kPageArea.height - kTabSetHeight, 622, kTabSetHeight};
    tabs->tabs = {"Steplet", "Form by Form"};
    tabs->font = SansSerif(11, false);
    return tabs;
}

/// Previous, Help and Next at the right end of a page's button bar.
void AddNavigation(Panel* bar, int number, Button*& previous, PictureButton*& help, Button*& next) {
    const std::string n = std::to_string(number);
    previous = AddButton<Button>(bar, "BitBtn" + n + "Previous", {402, 4, 90, 26}, "Previous");
    help = AddButton<PictureButton>(bar, "BitBtn" + n + "Help", {496, 4, 32, 26}, "");
    next = AddButton<Button>(bar, "BitBtn" + n + "Next", {532, 4, 90, 26}, "Next");
}

/// A sub-panel of the print page that holds one command.
Panel* AddPrintPanel(Panel* page, const char* name, Bounds place, Rgb panelColour) {
    Panel* panel = page->Add<Panel>(name);
    panel->bounds = place;
    panel->colour = panelColour;
    return panel;
}

} // namespace

void TForm1::BuildControls() {
    caption = "Form1";
    clientWidth = kPanelWidth;
    clientHeight = kPanelHeight;
    colour = colour::kSilver;
    font = SansSerif(13, true);

    TabbedNotebook1 = Add<Notebook>("TabbedNotebook1");
    TabbedNotebook1->bounds = {0, 0, kPanelWidth, kPanelHeight};
    TabbedNotebook1->tabFont = SansSerif(11, false);
    std::array<Page*, 4> pages{};
    for (int p = 0; p < 4; ++p) {
        pages[p] = TabbedNotebook1->AddPage(kPageCaptions[p]);
        pages[p]->bounds = kPageArea;
    }
    activeControl = TabbedNotebook1;

    BuildInterviewPage(pages[0]);
    BuildVerificationPage(pages[1]);
    BuildSavePage(pages[2]);
    BuildPrintPage(pages[3]);
    NameForScreenReaders();
    ConnectEvents();
}

void TForm1::AddImage(int number) {
    Image* image = Panel12->Add<Image>("Image" + std::to_string(number));
    image->bounds = {0, 0, 100, 100};
    image->picture = number;
    image->SetEnabled(false);
    image->SetVisible(number == 1);
    Images[static_cast<std::size_t>(number - 1)] = image;
}

void TForm1::BuildInterviewPage(Page* page) {
    TabSet1 = AddTabSet(page, 1);
    Panel10 = AddTopPanel(page, "Panel10", 140);
    Panel11 = AddButtonBar(Panel10, "Panel11");
    Panel12 = AddWhiteArea(Panel10, "Panel12");
    Memo10 = AddMemo(Panel12, "Memo10", {100, 0, 512, 20});
    Memo10->font = SansSerif(13, true, colour::kMaroon);
    Memo11 = AddMemo(Panel12, "Memo11", {100, 20, 518, 80});
    Memo11->font = SansSerif(13, true, colour::kBlack);
    Memo11->readOnly = true;
    AddNavigation(Panel11, 1, BitBtn1Previous, BitBtn1Help, BitBtn1Next);
    // Kept as it stands, unaccented, as the captions above.
    BitBtn1Previous->hint = "Va a la question precedente";
    AddImage(1);
    Image1 = Images[0];
    RadioGroup10 = AddChoiceGroup(Panel12, "RadioGroup10", "Information slips", 5,
                                  std::begin(kSlips), std::end(kSlips));
    BuildInterviewChoices();
}

void TForm1::BuildVerificationPage(Page* page) {
    TabSet2 = AddTabSet(page, 2);
    Panel20 = AddTopPanel(page, "Panel20", 140);
    Panel21 = AddButtonBar(Panel20, "Panel21");
    Panel22 = AddWhiteArea(Panel20, "Panel22");
    Panel22->SetEnabled(false);
    Memo20 = AddMemo(Panel22, "Memo20", {0, 0, 618, 20});
    Memo20->font = SansSerif(13, true, colour::kMaroon);
    Memo21 = AddMemo(Panel22, "Memo21", {0, 20, 618, 80});
    AddNavigation(Panel21, 2, BitBtn2Previous, BitBtn2Help, BitBtn2Next);
}

void TForm1::BuildSavePage(Page* page) {
    TabSet3 = AddTabSet(page, 3);
    Panel30 = AddTopPanel(page, "Panel30", 140);
    Panel31 = AddButtonBar(Panel30, "Panel31");
    Memo30 = AddMemo(Panel30, "Memo30", {kFrameInset, kFrameInset, 618, 100});
    Memo30->font = SansSerif(13, true, colour::kBlack);
    Memo30->SetLines({"",
                      "You have completed the data entry and verification of your tax return. "
                      "We strongly suggest ",
                      "that you save your data to a file. Click on SAVE to save the data."});
    AddNavigation(Panel31, 3, BitBtn3Previous, BitBtn3Help, BitBtn3Next);
    BitBtn3Save = AddButton<Button>(Panel31, "BitBtn3Save", {4, 4, 120, 26}, "Save");
}

void TForm1::BuildPrintPage(Page* page) {
    // Three white-text sub-panels, each with its command button.
    TabSet4 = AddTabSet(page, 4);
    Panel40 = AddTopPanel(page, "Panel40", 260);
    Panel41 = AddButtonBar(Panel40, "Panel41");
    Panel42 = AddPrintPanel(Panel40, "Panel42", {1, 1, 618, 73}, colour::kWhite);
    Panel43 = AddPrintPanel(Panel40, "Panel43", {1, 74, 618, 74}, colour::kBlue);
    Panel44 = AddPrintPanel(Panel40, "Panel44", {1, 148, 618, 73}, colour::kBlue);
    constexpr Bounds kPrintText{3, 2, 613, 38};
    Memo41 = AddMemo(Panel42, "Memo41", kPrintText);
    Memo41->SetLines({"Use this command to print a printing test allowing you to make sure that "
                      "your printer is properly ",
                      "configured."});
    Memo42 = AddMemo(Panel43, "Memo42", kPrintText);
    Memo42->SetLines({"Use this command to select and configure the printer that will be used to "
                      "print your returns.",
                      ""});
    Memo43 = AddMemo(Panel44, "Memo43", kPrintText);
    Memo43->SetLines({"Use this command to select and print returns that meet the tax "
                      "authorities' requirements."});
    AddNavigation(Panel41, 4, BitBtn4Previous, BitBtn4Help, BitBtn4Next);
    constexpr Bounds kPrintButton{207, 42, 200, 26};
    BitBtn4Test = AddButton<Button>(Panel42, "BitBtn4Test", kPrintButton, "Printing Test");
    BitBtn4Test->font = Font{"System", 13, false, colour::kBlack};
    BitBtn4Print = AddButton<Button>(Panel44, "BitBtn4Print", kPrintButton, "Complete Return");
    BitBtn4Configuration =
        AddButton<Button>(Panel43, "BitBtn4Configuration", kPrintButton, "Printer Setup");
}

void TForm1::BuildInterviewChoices() {
    // The two other choice groups and the other pictures share the question area, after the
    // first group and picture; the question list ends the interview's button bar.
    RadioGroup11 =
        AddChoiceGroup(Panel12, "RadioGroup11", "Statements - Self-employment or rental income", 2,
                       std::begin(kStatements), std::end(kStatements));
    RadioGroup12 = AddChoiceGroup(Panel12, "RadioGroup12", "Balances carried over", 2,
                                  std::begin(kBalances), std::end(kBalances));
    for (int number = 2; number <= kPictureCount; ++number) {
        AddImage(number);
    }

    ComboBox1 = Panel11->Add<ComboBox>("ComboBox1");
    ComboBox1->bounds = {4, 4, 394, 21};
    ComboBox1->dropDownCount = 16;
    ComboBox1->itemHeight = 13;
    ComboBox1->font = SansSerif(11, true, colour::kBlack);
    ComboBox1->colour = colour::kWhite;
}

void TForm1::NameForScreenReaders() {
    // The controls whose caption does not say what they are.
    TabbedNotebook1->accessibleName = "Guide pages";
    for (TabSet* tabs : TabSets()) {
        tabs->accessibleName = "Guide mode";
    }
    for (PictureButton* help : HelpButtons()) {
        help->accessibleName = "Help";
    }
    ComboBox1->accessibleName = "Interview questions";
    Memo10->accessibleName = "Question title";
    Memo11->accessibleName = "Question text";
    Memo20->accessibleName = "Verification item title";
    Memo21->accessibleName = "Verification item text";
}

void TForm1::ConnectEvents() {
    // The handlers keep the names of the first page's controls; each of the four tab sets, Next,
    // Previous and Help buttons goes to the one of its kind.
    TabbedNotebook1->onChange = [this](int newPage) { TabbedNotebook1Change(newPage); };
    for (TabSet* tabs : TabSets()) {
        tabs->onChange = [this](int newTab) { TabSet1Change(newTab); };
    }
    for (Button* b : NextButtons()) {
        b->onClick = [this] { BitBtn1NextClick(); };
    }
    for (Button* b : PreviousButtons()) {
        b->onClick = [this] { BitBtn1PreviousClick(); };
    }
    for (Button* b : HelpButtons()) {
        b->onClick = [this] { BitBtn1HelpClick(); };
    }
    ComboBox1->onClick = [this] { ComboBox1Click(); };
    RadioGroup10->onClick = [this] { RadioGroup10Click(); };
    RadioGroup11->onClick = [this] { RadioGroup11Click(); };
    RadioGroup12->onClick = [this] { RadioGroup12Click(); };
    BitBtn3Save->onClick = [this] { BitBtn3SaveClick(); };
    BitBtn4Test->onClick = [this] { BitBtn4TestClick(); };
    BitBtn4Configuration->onClick = [this] { BitBtn4ConfigurationClick(); };
    BitBtn4Print->onClick = [this] { BitBtn4PrintClick(); };
}

// The position in this array and in the button arrays below is the page index, counted from 0.
std::array<TabSet*, 4> TForm1::TabSets() const {
    return {TabSet1, TabSet2, TabSet3, TabSet4};
}

std::array<Button*, 4> TForm1::NextButtons() const {
    return {BitBtn1Next, BitBtn2Next, BitBtn3Next, BitBtn4Next};
}

std::array<Button*, 4> TForm1::PreviousButtons() const {
    return {BitBtn1Previous, BitBtn2Previous, BitBtn3Previous, BitBtn4Previous};
}

std::array<PictureButton*, 4> TForm1::HelpButtons() const {
    return {BitBtn1Help, BitBtn2Help, BitBtn3Help, BitBtn4Help};
}

// The list is fixed: it also names hidden choice groups and the controls of pages that are not on
// show. The order is written out here because it differs from the order of creation; ComboBox1,
// for one, is created last.
std::vector<Control*> TForm1::TabOrder() const {
    return {TabbedNotebook1,
            // Interview: the choice group on show, the question list, the buttons, the tab set.
            RadioGroup10, RadioGroup11, RadioGroup12, ComboBox1, BitBtn1Previous, BitBtn1Help,
            BitBtn1Next, TabSet1,
            // Verification.
            BitBtn2Previous, BitBtn2Help, BitBtn2Next, TabSet2,
            // Save.
            BitBtn3Save, BitBtn3Previous, BitBtn3Help, BitBtn3Next, TabSet3,
            // Print: the three commands from the top down, then the button bar.
            BitBtn4Test, BitBtn4Configuration, BitBtn4Print, BitBtn4Previous, BitBtn4Help,
            BitBtn4Next, TabSet4};
}

// Runs when Handle() first creates the window, so the host's window must be in HostWndLink by
// then. Without a link the form stays the popup window of the defaults.
void TForm1::CreateParams(QvwCreateParams& params) {
    Form::CreateParams(params);
    if (library_.HostWndLink != nullptr) {
        params.parent = *library_.HostWndLink;
        // The base class has set the popup style, which is taken out as the child style is added,
        // so only one of the two remains.
        params.style = (params.style | QVW_WS_CHILD) & ~QVW_WS_POPUP;
    }
}

void TForm1::FormCreate() {
    const QuestionTitles loaded = ReadQuestionTitles(files_, codepage_, titlesFile_);
    for (const std::string& title : loaded.titles) {
        ComboBox1->AddItem(title);
    }
    titlesRead_.status = loaded.status;
    titlesRead_.fault = loaded.fault;
    if (loaded.status != 0) {
        // The run-time library's error box; the loading stops where the error came, so the
        // list keeps the titles read so far and no entry is selected.
        Windows().Box(0, IoErrorMessage(loaded.status), "STEPL97", QVW_MB_OK | QVW_MB_ICONSTOP);
        return;
    }
    ComboBox1->SetItemIndex(0);
}

// A retired panel's handler may still be on its way out of a message: it sends nothing more.
std::int32_t TForm1::Send(std::uint16_t message, std::uint16_t wParam, std::int16_t lParam) {
    if (Retired()) {
        return 0;
    }
    return Windows().Send(block_.HostWnd(), message, wParam, lParam);
}

void TForm1::SendCommand(std::uint16_t command) {
    if (!Retired()) {
        Windows().Send(block_.HostWnd(), QVW_WM_COMMAND, command, 0);
    }
}

void TForm1::PostCommand(std::uint16_t command) {
    if (!Retired()) {
        Windows().Post(block_.HostWnd(), QVW_WM_COMMAND, command, 0);
    }
}

// Handlers switch this off before they talk to the host and on again at the end, because Click()
// and Choose() refuse a disabled control. The question list, the choice groups and the command
// buttons are not touched.
void TForm1::EnableNavigation(bool enabled) {
    EnableStepControls(enabled);
    for (PictureButton* help : HelpButtons()) {
        help->SetEnabled(enabled);
    }
}

// Leaves the Help buttons as they are, which is how GotoEntrevueFromPdMenu uses it.
void TForm1::EnableStepControls(bool enabled) {
    for (int p = 0; p < 4; ++p) {
        NextButtons()[p]->SetEnabled(enabled);
        PreviousButtons()[p]->SetEnabled(enabled);
        TabSets()[p]->SetEnabled(enabled);
    }
}

// Picks one picture from the question's number, in groups of seven. Questions 1 to 6 give group 0
// and picture 1, question 7 gives picture 2, and question 83 gives group 11 and picture 12. From
// question 84 on, and for the two last-picture kinds, the last picture is shown.
void TForm1::ShowPicture() {
    for (Image* image : Images) {
        // All pictures are hidden first, so exactly one is left visible at the end.
        image->SetVisible(false);
    }
    const int questionKind = block_.QuestionKind();
    int shown = kPictureCount; // the last picture
    if (questionKind != kind::kLastPicture && questionKind != kind::kLastPictureNoListPosition) {
        const int group = block_.QuestionNo() / 7; // truncates toward zero: -6 to 6 give 0
        if (group >= 0 && group <= 11) {
            shown = group + 1;
        }
    }
    Images[static_cast<std::size_t>(shown - 1)]->SetVisible(true);
}

// With nullptr all three groups are hidden. Their selections stay, so a group shown again with the
// same selection runs no click handler.
void TForm1::HideChoiceGroups(const RadioGroup* except) {
    for (RadioGroup* group : {RadioGroup10, RadioGroup11, RadioGroup12}) {
        if (group != except) {
            group->SetVisible(false);
            group->SetEnabled(false);
        }
    }
}

void TForm1::ShowTextBoxes(bool show) {
    Memo10->SetVisible(show);
    Memo11->SetVisible(show);
}

// Draws the current question from the block, which the host must have filled before the call. The
// kind of question decides between a choice group and the two text boxes, and the refresh reason
// decides which parts are redrawn and which messages go out.
void TForm1::ShowQuestion(QuestionRefresh refresh) {
    Memo10->SetText(block_.StepTitle());
    Memo11->SetText(block_.StepText());
    if (refresh != QuestionRefresh::PageChange) {
        // Question numbers count from 1 and list positions from 0, so question 5 selects entry 4.
        // Setting the position by code does not run ComboBox1Click, which would otherwise report
        // the question to the host again.
        ComboBox1->SetItemIndex(block_.QuestionKind() == kind::kLastPictureNoListPosition
                                    ? -1
                                    : block_.QuestionNo() - 1);
    }

    // Putting a group on show with another selection than it had runs its click handler, so
    // the host hears of the choice twice then: from the handler and from here.
    const auto showGroup = [this](RadioGroup* group, int selection, std::uint16_t message) {
        group->SetVisible(true);
        group->SetEnabled(true);
        // Each showing resets the group to its starting entry, whatever a person had chosen
        // before. On the first showing the selection goes from -1 to that entry, so the handler
        // sends the message and the next line sends it again.
        group->SetItemIndex(selection);
        // The index is read back from the group, because SetItemIndex turns a position outside the
        // list into -1.
        Send(message, 0, static_cast<std::int16_t>(group->ItemIndex()));
        HideChoiceGroups(group);
        ShowTextBoxes(false);
    };
    switch (block_.QuestionKind()) {
    case kind::kSlips:
        // The slips start at entry 1, "T4", while the two other groups start at their first entry,
        // 0.
        showGroup(RadioGroup10, 1, GM_SLIPCHOSEN);
        break;
    case kind::kStatements:
        showGroup(RadioGroup11, 0, GM_STATEMENTCHOSEN);
        break;
    case kind::kBalances:
        showGroup(RadioGroup12, 0, GM_BALANCECHOSEN);
        // Only a move with Next or Previous reports the question here. Choosing it from the list
        // or arriving by a page change sends just the balance choice.
        if (refresh == QuestionRefresh::Next || refresh == QuestionRefresh::Previous) {
            Send(GM_QUESTIONSHOWN, 0, 0);
        }
        break;
    default: {
        HideChoiceGroups(nullptr);
        ShowTextBoxes(true);
        const int questionKind = block_.QuestionKind();
        const bool lastPicture =
            questionKind == kind::kLastPicture || questionKind == kind::kLastPictureNoListPosition;
        // The one case without a message is a Next step onto a question of a last-picture kind;
        // reaching the same question with Previous or from the list does send it.
        if (refresh != QuestionRefresh::Next || !lastPicture) {
            Send(GM_QUESTIONSHOWN, 0, 0);
        }
        break;
    }
    }

    // After a page change picture 1 is shown whatever the question number is, and the list
    // position above is left alone too.
    if (refresh == QuestionRefresh::PageChange) {
        for (Image* image : Images) {
            image->SetVisible(image == Image1);
        }
    } else {
        ShowPicture();
    }
}

// The title and text come from the same block entries the interview uses, so the host must have
// filled them for the verification item first. No message is sent from here.
void TForm1::ShowVerificationItem() {
    Memo20->SetText(block_.StepTitle());
    Memo21->SetText(block_.StepText());
}

// The common part of Next and Previous: announce the step, let the host take it, then follow the
// page and texts the host left in the block. The panel itself never works out which step comes
// next.
void TForm1::Step(std::uint16_t stepMessage, QuestionRefresh refresh) {
    Send(GM_STEPBEGIN, 0, 0);
    // The page on show before the host's answer, not the page that follows.
    Send(stepMessage, 0, static_cast<std::int16_t>(TabbedNotebook1->PageIndex()));
    // When the host has moved to another page, GM_PAGELEAVE goes out here, and the notebook's
    // change handler sends it once more during SetPageIndex.
    if (TabbedNotebook1->PageIndex() != block_.PageNo()) {
        Send(GM_PAGELEAVE, 0, 0);
    }
    TabbedNotebook1->SetPageIndex(block_.PageNo()); // runs TabbedNotebook1Change on a change
    // After a change to the Interview or Verification page the change handler may already have
    // drawn the contents. They are drawn again here, for a question with the reason Next or
    // Previous, which also sets the list position and the picture.
    switch (block_.PageNo()) {
    case page::kInterview:
        ShowQuestion(refresh);
        break;
    case page::kVerification:
        ShowVerificationItem();
        break;
    default:
        break; // Save and Print show fixed texts only
    }
}

// Everything is enabled first and Help is taken away afterwards, since EnableNavigation(true)
// would switch it on again. Only the Interview and Verification pages follow HelpAvailable(); Help
// on Save and Print stays enabled.
void TForm1::EndStep() {
    EnableNavigation(true);
    if (block_.HelpAvailable() == 0) {
        BitBtn1Help->SetEnabled(false);
        BitBtn2Help->SetEnabled(false);
    }
}

// On the Print page no step is taken and the block is not consulted for a new page. Both paths
// finish with EndStep, which gives the navigation back.
void TForm1::BitBtn1NextClick() {
    EnableNavigation(false);
    if (TabbedNotebook1->PageIndex() == page::kPrint) {
        // The last page: the guide ends, the host hears of it once this handler is done.
        Send(GM_PAGELEAVE, 0, 0);
        PostCommand(CMD_GUIDEEND);
    } else {
        Step(GM_NEXTSTEP, QuestionRefresh::Next);
    }
    EndStep();
}

// There is no check for a first question: the host receives the step in any case, and the panel
// shows whatever the block holds afterwards.
void TForm1::BitBtn1PreviousClick() {
    EnableNavigation(false);
    Step(GM_PREVSTEP, QuestionRefresh::Previous);
    EndStep();
}

// Runs before the notebook switches, so PageIndex() still gives the old page and the new one comes
// only as the argument. It is reached by a person's click, by Step and by the two Goto methods.
void TForm1::TabbedNotebook1Change(int newPage) {
    EnableNavigation(false);
    const std::int32_t answer = Send(GM_PAGELEAVE, 0, 0);
    // Only the low byte of the answer counts, so 0x0100 is taken as zero. A zero answer skips
    // loading the new page's contents, but the notebook still switches, because SetPageIndex goes
    // on after this handler.
    if ((answer & 0xFF) != 0) {
        if (newPage == page::kInterview) {
            Send(GM_INTERVIEWPAGE, 0, 0);
            ShowQuestion(QuestionRefresh::PageChange);
        } else if (newPage == page::kVerification) {
            Send(GM_VERIFYPAGE, 1, 0);
            ShowVerificationItem();
        }
    }
    EnableNavigation(true);
    // Must follow EnableNavigation(true), which has just enabled every Help button. When the
    // change came from a step, EndStep sets Help again from HelpAvailable().
    if (newPage == page::kVerification) {
        BitBtn2Help->SetEnabled(false);
    }
}

// Serves the tab sets of all four pages. Returning to "Steplet" sends GM_PAGELEAVE only; for "Form
// by Form" the command is posted, so it is not handled inside this call, which comes before the
// tab has switched.
void TForm1::TabSet1Change(int newTab) {
    Send(GM_PAGELEAVE, 0, 0);
    if (newTab == 1) { // "Form by Form"
        PostCommand(CMD_FORMBYFORM);
    }
}

void TForm1::ComboBox1Click() {
    EnableNavigation(false);
    // The message below carries no number, so the question must be in the block before it is sent.
    // The third entry, index 2, becomes question 3.
    block_.SetQuestionNo(ComboBox1->ItemIndex() + 1);
    Send(GM_QUESTIONCHOSEN, 0, 0);
    ShowQuestion(QuestionRefresh::QuestionList);
    EnableNavigation(true);
}

void TForm1::SendGroupChoice(std::uint16_t message, const RadioGroup& group) {
    EnableNavigation(false);
    Send(message, 0, static_cast<std::int16_t>(group.ItemIndex()));
    EnableNavigation(true);
}

void TForm1::RadioGroup10Click() {
    SendGroupChoice(GM_SLIPCHOSEN, *RadioGroup10);
}

void TForm1::RadioGroup11Click() {
    SendGroupChoice(GM_STATEMENTCHOSEN, *RadioGroup11);
}

void TForm1::RadioGroup12Click() {
    SendGroupChoice(GM_BALANCECHOSEN, *RadioGroup12);
}

// Tells the host which page help is wanted for. Nothing in the panel changes, so the navigation is
// not switched off around the message.
void TForm1::BitBtn1HelpClick() {
    Send(GM_HELP, 0, static_cast<std::int16_t>(TabbedNotebook1->PageIndex()));
}

void TForm1::SendButtonCommand(std::uint16_t command) {
    EnableNavigation(false);
    SendCommand(command);
    EnableNavigation(true);
}

void TForm1::BitBtn3SaveClick() {
    SendButtonCommand(CMD_SAVE);
}

void TForm1::BitBtn4TestClick() {
    SendButtonCommand(CMD_PRINTTEST);
}

void TForm1::BitBtn4ConfigurationClick() {
    SendButtonCommand(CMD_PRINTERSETUP);
}

void TForm1::BitBtn4PrintClick() {
    SendButtonCommand(CMD_PRINTRETURN);
}

// Has the same effect as a click on the page's tab, including the change handler and its messages,
// but works even when the notebook is not usable. The current page or a page outside the notebook
// does nothing.
void TForm1::GotoPage(int pageNumber) {
    TabbedNotebook1->SetPageIndex(pageNumber);
}

// Brings up the interview from outside the step sequence, always in the text box layout, whatever
// kind of question the block holds.
void TForm1::GotoEntrevueFromPdMenu() {
    EnableStepControls(false);
    TabbedNotebook1->SetPageIndex(page::kInterview);
    // Sent even when the Interview page was already on show, where SetPageIndex does nothing.
    // Coming from another page, the change handler may have sent it already, so the host can
    // receive it twice.
    Send(GM_INTERVIEWPAGE, 0, 0);
    // The texts are read only after the message, so they are the ones the host has put in the
    // block in answer to it.
    Memo10->SetText(block_.StepTitle());
    Memo11->SetText(block_.StepText());
    HideChoiceGroups(nullptr);
    ShowTextBoxes(true);
    Send(GM_QUESTIONSHOWN, 0, 0);
    EnableStepControls(true);
}

} // namespace qv97::guidepanel
