// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"

#include "base/Texts.h"
#include "form/Form.h"
#include "window/WindowFont.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include <cmath>

namespace stiromat {

namespace {

// The classic inactive-caption-text colour, for platforms that do not name it.
constexpr QRgb InactiveCaptionText = 0xD4D0C8;

// Text crosses to the form as std::string and back through here. Both this conversion and
// toStdString in textBox use UTF-8, so accented letters survive the round trip.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The order matters: build() must come first because runStateChanged() uses cmdStart_ and would
// otherwise meet a null pointer. The listener hears only later changes, so the last call applies
// the start button's and the timer's present state by hand. The form is held by reference and must
// outlive the window, whose destructor still uses it.
MainWindow::MainWindow(Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    setObjectName("Form1");
    setWindowTitle(Texts::WindowTitle);
    build();
    tmrRefresh_.setObjectName("TmrRefresh");
    // Qt's default coarse timer may be off by about 5 percent, some 7 ms on this 150 ms interval.
    tmrRefresh_.setTimerType(Qt::PreciseTimer);
    tmrRefresh_.setInterval(150);
    connect(&tmrRefresh_, &QTimer::timeout, this, [this] { form_.timer(); });
    form_.controls().setListener(this);
    runStateChanged();
}

// Deregisters first, so that a later change in the form's controls does not call into a destroyed
// window.
MainWindow::~MainWindow() {
    form_.controls().setListener(nullptr);
}

// An inch is 1440 twips, so 96 dots per inch gives 15 twips to a pixel. That figure is also the
// fallback when there is no screen at all.
double MainWindow::twipsPerPixel() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return 1440.0 / (shown ? shown->logicalDotsPerInchX() : 96.0);
}

// Position and size are each rounded to the nearest pixel on their own. At 15 twips to a pixel the
// client size 7845 by 7080 becomes 523 by 472.
QRect MainWindow::twips(int left, int top, int width, int height) const {
    const double scale = twipsPerPixel();
    const auto px = [scale](int value) { return static_cast<int>(std::lround(value / scale)); };
    return {px(left), px(top), px(width), px(height)};
}

// Creates an edit box whose typing goes to the form. It listens to textEdited, which fires for the
// user's edits but not for setText, so text that textChanged() writes into the box is not sent
// back as typing.
QLineEdit* MainWindow::textBox(Control control, const char* name, QRect geometry) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(geometry);
    if (const auto limit = typingLimit(control))
        box->setMaxLength(static_cast<int>(*limit));
    connect(box, &QLineEdit::textEdited, this,
            [this, control](const QString& text) { form_.typed(control, text.toStdString()); });
    // The slot is the control's enum value; textChanged() finds the widget by it. A control
    // without a registered widget keeps a null slot, and its text changes are passed over.
    widgets_[static_cast<std::size_t>(control)] = box;
    return box;
}

// Called once, from the constructor. Every widget gets this window as its parent, which deletes
// it, so the raw pointers kept here are not owners.
void MainWindow::build() {
    setFixedSize(twips(0, 0, 7845, 7080).size());
    // Child widgets inherit this font, so only those with the large font set their own.
    setFont(WindowFont::dialog());

    auto button = [this](const char* name, const char* caption, QRect geometry) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(name);
        pushButton->setGeometry(geometry);
        return pushButton;
    };
    auto label = [this](const char* name, const char* caption, QRect geometry) {
        auto* text = new QLabel(caption, this);
        text->setObjectName(name);
        text->setGeometry(geometry);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return text;
    };

    QPushButton* cmdHelp = button("cmdHelp", "Help", twips(240, 0, 495, 255));
    auto* chkHelp = new QCheckBox("Help", this);
    chkHelp->setObjectName("chkHelp");
    chkHelp->setGeometry(twips(840, 0, 675, 255));
    chkHelp->setChecked(true);
    QPushButton* cmdTest = button("cmdTest", "Test", twips(1680, 0, 855, 255));

    label("Label1", "x", twips(600, 360, 975, 375));
    label("Label2", "Y", twips(2040, 360, 615, 375));
    QLineEdit* txtX = textBox(Control::TxtX, "TxtX", twips(600, 720, 1215, 615));
    QLineEdit* txtY = textBox(Control::TxtY, "TxtY", twips(2040, 720, 1215, 615));
    label("Label3", "dx", twips(600, 1440, 615, 495));
    label("Label4", "dy", twips(2040, 1440, 495, 375));
    QLineEdit* txtDX = textBox(Control::TxtDX, "TxtDX", twips(600, 1920, 1215, 615));
    QLineEdit* txtDY = textBox(Control::TxtDY, "TxtDY", twips(2040, 1920, 1215, 615));
    label("Label5", "motor", twips(600, 2640, 1095, 255));
    label("Label6", "direction", twips(2160, 2640, 1095, 375));
    QLineEdit* text1 = textBox(Control::Text1, "Text1", twips(600, 2880, 1335, 375));
    QLineEdit* text2 = textBox(Control::Text2, "Text2", twips(2160, 2880, 1215, 375));
    text6_ = textBox(Control::Text6, "Text6", twips(1440, 3360, 1095, 285));
    // A line edit has no clicked signal, so eventFilter() watches this box for mouse releases.
    text6_->installEventFilter(this);

    cmdStart_ = button("CmdStart", "Start", twips(600, 3720, 2655, 855));
    cmdStart_->setFont(WindowFont::large());
    label("Label12", "Lijst Topscores (hoogste beneden!)", twips(720, 4680, 2535, 375));
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setGeometry(twips(720, 5040, 2535, 1230));
    // The runs of the event so far, when the game keeps a record of it.
    QStringList entries;
    // Entries present before the listener is registered are copied here; later ones arrive through
    // entryInserted().
    for (std::size_t i = 0; i < form_.controls().list1().size(); ++i)
        entries.append(qt(form_.controls().list1().at(i)));
    list1_->addItems(entries);

    label("Label7", "Strafpunten", twips(3840, 120, 3255, 615))->setFont(WindowFont::large());
    QLabel* lblPunt = label("LblPunt", "0", twips(3720, 960, 3375, 735));
    lblPunt->setFont(WindowFont::large());
    label("Label9", "Aantal seconden", twips(3720, 1920, 3975, 735))->setFont(WindowFont::large());
    QLabel* lblTijd = label("LblTijd", "0", twips(3720, 2880, 855, 855));
    lblTijd->setFont(WindowFont::large());
    widgets_[static_cast<std::size_t>(Control::LblPunt)] = lblPunt;
    widgets_[static_cast<std::size_t>(Control::LblTijd)] = lblTijd;

    label("Label8", "Naam", twips(3720, 3960, 1335, 255));
    QLineEdit* text3 = textBox(Control::Text3, "Text3", twips(5280, 3840, 2415, 375));
    label("Label10", "Straat en nummer", twips(3600, 4320, 1575, 375));
    QLineEdit* text4 = textBox(Control::Text4, "Text4", twips(5280, 4320, 2415, 375));
    label("Label11", "Postcode en plaats", twips(3600, 4800, 1575, 375));
    QLineEdit* text5 = textBox(Control::Text5, "Text5", twips(5280, 4800, 2415, 375));

    txtResult_ = new QPlainTextEdit(this);
    txtResult_->setObjectName("txtResult");
    txtResult_->setGeometry(twips(120, 6480, 7575, 435));
    txtResult_->setReadOnly(true);
    // This has to follow setReadOnly, which sets the interaction flags itself and would drop
    // selection by keyboard.
    txtResult_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette palette = txtResult_->palette();
    palette.setColor(QPalette::Base, QColor(InactiveCaptionText));
    txtResult_->setPalette(palette);
    widgets_[static_cast<std::size_t>(Control::txtResult)] = txtResult_;

    // The tab order follows the tab indices; labels never take the focus.
    QWidget* const order[] = {cmdTest, txtResult_, cmdHelp, chkHelp, txtX,      txtY,
                              txtDX,   txtDY,      text1,   text2,   cmdStart_, text3,
                              text4,   text5,      list1_,  text6_};
    // setTabOrder links one pair at a time, so the loop starts at the second widget and ties each
    // to the one before it.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmdTest, &QPushButton::clicked, this, [this] { form_.clickTest(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { form_.clickHelp(); });
    connect(cmdStart_, &QPushButton::clicked, this, [this] { form_.clickStart(); });
}

// A window can be shown more than once, for instance after being hidden, so shown_ limits centring
// and start-up to the first time.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The available area leaves out panels and docks. With 1920 by 1080 free, a 523 by 472 window
    // goes to 698, 304.
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());
    // Start-up runs once, after the window is on screen; later activations
    // (a closed message box, coming back from the help viewer) would reopen
    // the link and could loop on the sequence's own message boxes.
    QMetaObject::invokeMethod(
        this, [this] { form_.Activate(); }, Qt::QueuedConnection);
}

// Returns true only if the close button was clicked; Escape, Enter on the default button and
// closing the box all keep the game open. exec() runs its own event loop, so the timer goes on
// ticking meanwhile, and the number shown is the one read before the box opened.
bool MainWindow::closeWithRunsWaiting() {
    const std::size_t waiting = form_.runsWaiting();
    QMessageBox box(
        QMessageBox::Warning, Texts::BoxTitle,
        waiting == 1 ? tr("1 finished run is not saved in the event record yet.")
                     : tr("%1 finished runs are not saved in the event record yet.").arg(waiting),
        QMessageBox::NoButton, this);
    box.setInformativeText(
        tr("Kept open, the game goes on trying to save them. Closed, it keeps them in a "
           "rescue file and offers them to the record when it is next started with it."));
    QPushButton* keepOpen = box.addButton(tr("Keep the game open"), QMessageBox::RejectRole);
    QPushButton* close = box.addButton(tr("Close the game"), QMessageBox::DestructiveRole);
    box.setDefaultButton(keepOpen);
    box.setEscapeButton(keepOpen);
    box.exec();
    return box.clickedButton() == close;
}

// The tests run left to right, so the question appears only for a close from the window system
// with runs waiting. If the answer is to stay, the early return leaves the timer running and the
// game continues.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The person closing the window is asked first while runs wait for the
    // record; a close the program asks for itself, as a session ends, is
    // not, and what waits is rescued as the program ends.
    if (event->spontaneous() && form_.runsWaiting() > 0 && !closeWithRunsWaiting()) {
        event->ignore();
        return;
    }
    // The program ends with its window; a tick between the close and the end
    // would still drive the model, or open a message box that keeps the
    // program from ending.
    tmrRefresh_.stop();
    QWidget::closeEvent(event);
}

// The event type is tested before the cast, since only mouse events may be treated as QMouseEvent.
// The base class's result is returned even after a click, so the box still handles the release
// itself.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text6_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        form_.clickText6();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::textChanged(Control control) {
    const QString text = qt(form_.controls().text(control));
    QWidget* widget = widgets_[static_cast<std::size_t>(control)];
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        // Setting equal text would still move the cursor to the end and clear the selection and
        // undo history, which would disturb someone typing in the middle.
        if (box->text() != text)
            box->setText(text);
    } else if (auto* caption = qobject_cast<QLabel*>(widget)) {
        caption->setText(text);
    } else if (widget == txtResult_) {
        txtResult_->setPlainText(text);
    }
}

// The entry must already be in the form's list, as its text is read from there. Index 1 makes it
// the second row and moves later rows down, keeping both lists in step.
void MainWindow::entryInserted(std::size_t index) {
    list1_->insertItem(static_cast<int>(index), qt(form_.controls().list1().at(index)));
}

void MainWindow::runStateChanged() {
    cmdStart_->setVisible(form_.controls().startVisible());
    // Calling start() on a running timer begins its interval again, so announcements closer
    // together than 150 ms would hold off the tick. Only a real difference starts or stops it.
    if (form_.controls().timerEnabled() != tmrRefresh_.isActive()) {
        if (form_.controls().timerEnabled())
            tmrRefresh_.start();
        else
            tmrRefresh_.stop();
    }
}

} // namespace stiromat
