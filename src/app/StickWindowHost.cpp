// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StickWindowHost.h"

#include "app/PairPlan.h"
#include "app/WindowFrame.h"
#include "course-window/StickWindow.h"

#include <QScreen>

namespace stiromat {

StickWindowHost::StickWindowHost() = default;

StickWindowHost::~StickWindowHost() = default;

JoystickInterface* StickWindowHost::stick() {
    if (!window_) {
        window_ = std::make_unique<course_window::StickWindow>();
        // The game window alone keeps the program running, and a player
        // typing a name there keeps typing there.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
        window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    }
    if (!window_->isVisible()) {
        // Once placed, a closed window comes back where the player left it.
        if (neighbour_ && !placed_)
            placeBesideGame(*neighbour_);
        window_->show();
    }
    return &window_->stick();
}

void StickWindowHost::placeBesideGame(QWidget& game) {
    placed_ = true;
    const QScreen* screen = game.screen();
    if (!screen)
        return;
    window_->adjustSize();
    const QRect place = planWindowBesideGame(screen->availableGeometry(), game.frameGeometry(),
                                             frameMargins(game), window_->size());
    window_->move(place.topLeft());
}

} // namespace stiromat
