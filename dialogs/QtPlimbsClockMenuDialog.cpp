#include "QtPlimbsClockMenuDialog.h"

#include "KeepTextBlack.h"
#include "PlimbsClockVersion.h"
#include "QtPlimbsClockMainDialog.h"
#include "ui_QtPlimbsClockMenuDialog.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

namespace qelo::vexo {

namespace {

// The box shows the menu's light gradient, so its link has a dark blue of its own: the desktop's
// link colour, which rich text takes by default, is made for the desktop's own background and
// can be too light to read here.
constexpr auto LinkColour = "#000080";

// A phone's screen can be narrower than the box with its buttons side by side (the menu's style
// gives them a large face), and the box no wider than the screen then cuts them: there they stand
// one above the other, and the box, narrower, is centred again.
void FitInScreen(QMessageBox* box)
{
    auto* buttons = box->findChild<QDialogButtonBox*>();
    if (!buttons || box->layout()->minimumSize().width() <= box->width()) return;
    buttons->setOrientation(Qt::Vertical);
    // The box takes its new size as it lays itself out again.
    QCoreApplication::sendPostedEvents(buttons, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
    QRect frame = box->frameGeometry();
    frame.moveCenter(box->screen()->availableGeometry().center());
    box->move(frame.topLeft());
}

}  // namespace

QtPlimbsClockMenuDialog::QtPlimbsClockMenuDialog(QWidget* parent)
    : QtHideAndShowDialog(parent), ui(new Ui::QtPlimbsClockMenuDialog)
{
    ui->setupUi(this);
    AddLargerIcons();
}

QtPlimbsClockMenuDialog::~QtPlimbsClockMenuDialog() { delete ui; }

void QtPlimbsClockMenuDialog::on_button_about_clicked()
{
    auto* box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle("About Plimb's Clock");
    box->setTextFormat(Qt::RichText);
    const QString home_page = QString::fromStdString(GetHomePage());
    const QString link =
        QString("<a href=\"%1\" style=\"color: %2\">%1</a>").arg(home_page, LinkColour);
    box->setText("<b>Plimb's Clock</b> version " + QString::fromStdString(GetVersion()) +
                 "<br>A Plimb's Clock simulator<br>Copyright " +
                 QString::fromStdString(GetCopyright()) + "<br>" + link +
                 "<br>Distributed under the MIT License");
    QString history;
    for (const std::string& release : GetVersionHistory()) {
        history += QString::fromStdString(release) + '\n';
    }
    box->setDetailedText(history);
    KeepTextBlack(box);
    // OK is the default whatever the desktop's button order, so Return closes the box: GNOME's
    // order puts Show Details first, which would otherwise take the focus.
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->open();
    FitInScreen(box);
}

void QtPlimbsClockMenuDialog::on_button_quit_clicked() { close(); }

void QtPlimbsClockMenuDialog::on_button_start_clicked()
{
    auto* game = new QtPlimbsClockMainDialog(this);
    game->setAttribute(Qt::WA_DeleteOnClose);
    ShowChild(game);
}

}  // namespace qelo::vexo
