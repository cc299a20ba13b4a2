// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "language/Language.h"

#include <QCoreApplication>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>

class QTextBrowser;

namespace stiromat {

// The in-program help window: the help document compiled into the program,
// in the language spoken (Dutch or English, with the same anchors), shown
// at its contents or at the section of a failure code. Links within
// the document are followed in place, links to the web open in the
// desktop's browser. It neither decides when help is shown nor keeps the
// program running once the game window has closed; that is the help
// engine's (DesktopHelp) and the game's.
class HelpWindow : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(HelpWindow)

public:
    static constexpr const char* Title = QT_TRANSLATE_NOOP("HelpWindow", "Stiromat-Orn Help");
    static constexpr const char* ContentsAnchor = "contents";

    // The bundled document in a language.
    static QUrl document(language::Language language);
    // The anchor of a code's section: its 32-bit pattern as eight upper-case
    // hexadecimal digits, as the error line shows it (0x5B gives 0000005B).
    static QString anchorOf(std::int32_t code);

    explicit HelpWindow(QWidget* parent = nullptr);

    // Each shows and raises the window at that place; false, and nothing
    // shown, when the document could not be loaded.
    bool showContents();
    // At the contents when the document has no section for the code.
    bool showCode(std::int32_t code);

    bool hasAnchor(const QString& name) const;
    QTextBrowser* browser() const { return browser_; }

private:
    bool showAt(const QString& anchor);

    QUrl document_;
    QTextBrowser* browser_;
};

} // namespace stiromat
