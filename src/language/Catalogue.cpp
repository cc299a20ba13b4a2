// SPDX-License-Identifier: GPL-3.0-or-later
#include "language/Catalogue.h"

#include "language/CatalogueFolders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <memory>
#include <vector>

namespace stiromat::language {

namespace {

// The translators of one language: the program's catalogue first, then
// Qt's own for its dialogs and for the command line's parser.
std::vector<std::unique_ptr<QTranslator>> load(Language language) {
    std::vector<std::unique_ptr<QTranslator>> loaded;
    // The source texts are English, so an empty list is enough: translate() then falls back to
    // them.
    if (language == Language::English)
        return loaded;
    const QString code = codeOf(language);
    auto own = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("stiromat_%1.qm").arg(code);
    for (const QString& folder : catalogueFolders())
        if (own->load(name, folder)) {
            // The pointer is empty after the move, so the loop must end here.
            loaded.push_back(std::move(own));
            break;
        }
    // Tested before Qt's translator joins the list, so empty here means that the program's own
    // catalogue was not found.
    if (loaded.empty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("the catalogue %1 is not installed; the program "
                                               "speaks English")
                                    .arg(name)));
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_%1.qm").arg(code),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        loaded.push_back(std::move(qt));
    return loaded;
}

// The list owns the translators; the application object is only given pointers to them. The
// installed flag tells whether it has them now.
struct State {
    Language spoken = Language::English;
    std::vector<std::unique_ptr<QTranslator>> translators;
    bool installed = false;
};

// Made on first use, so it is ready even before an application object exists.
State& state() {
    static State the;
    return the;
}

void install() {
    State& s = state();
    // Without an application object the flag stays false, and the translators wait in the list for
    // one.
    if (s.installed || !QCoreApplication::instance())
        return;
    // Installed last, asked first: the program's own before Qt's.
    for (auto it = s.translators.rbegin(); it != s.translators.rend(); ++it)
        QCoreApplication::installTranslator(it->get());
    s.installed = true;
}

// speak() calls this before it replaces the list, while the old translators still exist.
void uninstall() {
    State& s = state();
    if (s.installed && QCoreApplication::instance())
        for (const auto& translator : s.translators)
            QCoreApplication::removeTranslator(translator.get());
    s.installed = false;
}

// An application object made after speak() speaks the same language.
void installIntoNewApplication() {
    // The flag may be left from an earlier application object; the new one has no translators yet.
    state().installed = false;
    install();
}

} // namespace

// Qt runs this function whenever an application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(installIntoNewApplication)

void speak(Language language) {
    State& s = state();
    // Nothing to do only if the language is in place as far as it can be. A language for which
    // nothing loaded is tried again on the next call.
    if (language == s.spoken && (s.installed || !QCoreApplication::instance()) &&
        (language == Language::English || !s.translators.empty()))
        return;
    uninstall();
    s.translators = load(language);
    s.spoken = language;
    install();
}

void speakSystemLanguage() {
    speak(systemLanguage());
}

Language spoken() {
    return state().spoken;
}

QString translate(const char* context, const char* source) {
    // The list order puts the program's own text before Qt's.
    for (const auto& translator : state().translators) {
        QString text = translator->translate(context, source);
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(source);
}

} // namespace stiromat::language
