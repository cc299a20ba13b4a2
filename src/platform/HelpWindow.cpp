// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HelpWindow.h"

#include "language/Catalogue.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace stiromat {

// Each language has a document of its own, told apart by the code codeOf gives. The URL has no
// fragment, so showAt can set the anchor on a copy.
QUrl HelpWindow::document(language::Language language) {
    return QUrl(QStringLiteral("qrc:/help/tarn.%1.html").arg(language::codeOf(language)));
}

// The cast to unsigned keeps the bit pattern of a negative code, so -1 gives FFFFFFFF; smaller
// values are padded with zeros to eight digits.
QString HelpWindow::anchorOf(std::int32_t code) {
    return QStringLiteral("%1")
        .arg(static_cast<std::uint32_t>(code), 8, 16, QLatin1Char('0'))
        .toUpper();
}

// The language is settled here: document_ keeps the URL of the one spoken at construction.
HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), document_(document(language::spoken())) {
    setWindowTitle(tr(Title));
    // Closing the game ends the program even while its help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* back = new QPushButton(tr("Back"), this);
    auto* contents = new QPushButton(tr("Contents"), this);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] { showContents(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(contents);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);

    // Loaded before the window is ever shown, so that showAt can tell a failed load by the empty
    // document and hasAnchor has text to search.
    browser_->setSource(document_);
    // A hundred average characters wide and forty lines high: a screenful of
    // text that leaves the game window in sight on most screens.
    const QFontMetrics metrics(browser_->font());
    resize(metrics.averageCharWidth() * 100, metrics.lineSpacing() * 40);
}

bool HelpWindow::showContents() {
    return showAt(ContentsAnchor);
}

bool HelpWindow::showCode(std::int32_t code) {
    const QString anchor = anchorOf(code);
    return showAt(hasAnchor(anchor) ? anchor : QString(ContentsAnchor));
}

// Anchors are kept in the character formats of the text, so every fragment of each block is looked
// at until one carries the name. The match is exact and case-sensitive, which is why anchorOf has
// to give upper case.
bool HelpWindow::hasAnchor(const QString& name) const {
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorNames().contains(name))
                return true;
    return false;
}

bool HelpWindow::showAt(const QString& anchor) {
    if (browser_->document()->isEmpty())
        return false;
    // Built from document_ and not from the browser's present source, so this leads back to the
    // bundled document even after a link was followed elsewhere.
    QUrl place = document_;
    place.setFragment(anchor);
    browser_->setSource(place);
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace stiromat
