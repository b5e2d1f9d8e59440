#pragma once

#include <QDialog>

#include <memory>

// The menu's window built the plainest way Qt allows: one dialog with the same size, font, icon,
// style sheet, picture and three flat buttons, and nothing else. It shows the same pixels as the
// game's menu, so the game's start-up is measured against the least that first frame can cost.
std::unique_ptr<QDialog> MakeReferenceMenu();
