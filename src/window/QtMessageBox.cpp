// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/QtMessageBox.h"

#include <QMessageBox>

namespace stiromat {

// Shows the text in a box without an icon and blocks in exec() until the user dismisses it.
void QtMessageBox::show(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}

} // namespace stiromat
