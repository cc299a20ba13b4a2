// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/Controls.h"

#include <QTimer>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace stiromat {

class Form;

// The window on screen: lays out the controls, forwards the player's
// clicks, typing and the timer to the Form, and shows what the Form's
// controls announce; closed while runs wait for the event record, it asks
// first. It decides nothing else itself.
class MainWindow : public QWidget, private ControlsListener {
    Q_OBJECT

public:
    explicit MainWindow(Form& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Client size and positions are given in twips; this many go to a pixel
    // on the screen the window shows on.
    double twipsPerPixel() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(Control control) override;
    void entryInserted(std::size_t index) override;
    void runStateChanged() override;

    void build();
    // Whether the person closes the game although runs wait for the record.
    bool closeWithRunsWaiting();
    QRect twips(int left, int top, int width, int height) const;
    QLineEdit* textBox(Control control, const char* name, QRect geometry);

    Form& form_;
    std::array<QWidget*, ControlCount> widgets_{};
    QPushButton* cmdStart_ = nullptr;
    QListWidget* list1_ = nullptr;
    QPlainTextEdit* txtResult_ = nullptr;
    QLineEdit* text6_ = nullptr;
    QTimer tmrRefresh_{this};
    bool shown_ = false;
};

} // namespace stiromat
