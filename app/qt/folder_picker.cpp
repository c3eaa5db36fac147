/*
 * Replaces the combo's own list with a popup tree of folders. showPopup builds a fresh tree rooted
 * at the drive, and each item is filled when first expanded. Clicking or activating an item closes
 * the tree and, through SetText, replaces the combo's single item and fires Changed. Each item
 * carries two paths: the host path used to read the disk, and the Windows-form path that becomes
 * the text. The tree deletes itself on close, and its destroyed signal clears popup_.
 */
#include "app/qt/folder_picker.h"

#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>
#include <algorithm>

#include "app/qt/text_1252.h"
#include "platform/windows_path.h"

namespace app {
namespace {

// Item data roles: the host path feeds QDir in Populate, and the Windows path becomes the text in
// Choose.
constexpr int kHostPathRole = Qt::UserRole;
constexpr int kWindowsPathRole = Qt::UserRole + 1;
constexpr int kPopupHeight = 260;

QTreeWidgetItem* MakeItem(const QString& label, const QString& host, const QString& windows) {
  auto* item = new QTreeWidgetItem(QStringList{label});
  item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Folder));
  item->setData(0, kHostPathRole, host);
  item->setData(0, kWindowsPathRole, windows);
  // Every new item shows an expander before its folder is read, so the user can open it; Populate
  // removes the expander when the folder turns out to have no children.
  item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

}  // namespace

TFolderPicker::TFolderPicker(const QString& root, QWidget* parent)
    : QComboBox(parent), root_(root) {
  setEditable(false);
}

void TFolderPicker::SetText(const QString& text) {
  // Setting the same text again does nothing, so Changed fires only on a real change.
  if (text == text_) {
    return;
  }
  text_ = text;
  // The combo holds at most one item, the chosen path; an empty text leaves it with none.
  clear();
  if (!text_.isEmpty()) {
    addItem(QFileIconProvider().icon(QFileIconProvider::Folder), text_);
    setCurrentIndex(0);
  }
  emit Changed();
}

void TFolderPicker::showPopup() {
  if (popup_ != nullptr && popup_->isVisible()) {
    return;
  }
  if (popup_ != nullptr) {
    // A list closed a moment ago, not yet deleted: it goes, a new one opens.
    popup_->disconnect(this);
    // Once disconnected, the old tree's destroyed signal no longer reaches the lambda that nulls
    // popup_, so it cannot clear the new tree.
    popup_ = nullptr;
  }
  // root_1252.at(0) is the drive letter of a root such as "D:"; at() throws on an empty root.
  const std::string root_1252 = ToWindows1252(root_);
  // The root's Windows path is produced by the same host-to-Windows conversion as the children's
  // paths in Populate, rather than copied from root_.
  const QString host_root = QString::fromStdString(platform::ToHostPath(root_1252));
  const QString windows_root =
      FromWindows1252(platform::ToWindowsPath(host_root.toStdString(), root_1252.at(0)));

  // Owned by the window rather than the drop-down itself, whose children the toolkit does
  // not skin.
  popup_ = new QTreeWidget(window());
  popup_->setObjectName(QStringLiteral("Combo_Path_List"));  // before polishing picks the skin
  // Qt::Popup makes the tree a top-level popup that closes when the user clicks outside it.
  popup_->setWindowFlags(Qt::Popup);
  // Each close deletes the tree, which fires destroyed and resets popup_ to null.
  popup_->setAttribute(Qt::WA_DeleteOnClose);
  popup_->setHeaderHidden(true);
  popup_->setFont(font());  // the list shows the picker's own font
  QTreeWidgetItem* const top = MakeItem(root_, host_root, windows_root);
  popup_->addTopLevelItem(top);
  connect(popup_, &QTreeWidget::itemExpanded, this, &TFolderPicker::Populate);
  connect(popup_, &QTreeWidget::itemClicked, this, &TFolderPicker::Choose);
  connect(popup_, &QTreeWidget::itemActivated, this, &TFolderPicker::Choose);
  connect(popup_, &QObject::destroyed, this, [this] { popup_ = nullptr; });
  // Expanded after the itemExpanded connection, so the root's folders are read at once.
  top->setExpanded(true);

  // The filter sees Escape before the tree handles it.
  popup_->installEventFilter(this);

  // Uses the width from SetDropDownWidth when it is above zero, otherwise the picker's own width.
  const int width = drop_down_width_ > 0 ? drop_down_width_ : this->width();
  popup_->setGeometry(QRect(PopupOrigin(width), QSize(width, kPopupHeight)));
  popup_->show();
  popup_->setFocus();
}

QPoint TFolderPicker::PopupOrigin(int width) const {
  // Starts just below the picker, in global coordinates.
  QPoint origin = mapToGlobal(QPoint(0, height()));
  const QScreen* const shown_on = screen();
  if (shown_on == nullptr) {
    return origin;
  }
  // Below the picker when the list fits there, otherwise above it; never off the screen.
  const QRect area = shown_on->availableGeometry();
  // Example: with the area's bottom at 767 and the origin at y 600, the list would end at 859, so
  // it moves up. If it cannot sit wholly above the picker either, it is pinned to the bottom of
  // the area but never above the area's top.
  if (origin.y() + kPopupHeight - 1 > area.bottom()) {
    const int above = mapToGlobal(QPoint(0, 0)).y() - kPopupHeight;
    origin.setY(above >= area.top() ? above
                                    : std::max(area.top(), area.bottom() + 1 - kPopupHeight));
  }
  // Keeps the left edge inside the area, and the right edge too when the list is narrower than the
  // area; a list wider than the area starts at the area's left.
  origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
  return origin;
}

bool TFolderPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popup_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    hidePopup();  // the choice made before stays
    // The event is swallowed, so the tree does not act on Escape itself.
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TFolderPicker::hidePopup() {
  if (popup_ != nullptr) {
    // close() deletes the tree because of WA_DeleteOnClose.
    popup_->close();
  }
  QComboBox::hidePopup();
}

void TFolderPicker::Populate(QTreeWidgetItem* item) {
  // Any existing child means this folder was read already, so each folder is listed only once.
  if (item->childCount() > 0) {
    return;
  }
  const QString host = item->data(0, kHostPathRole).toString();
  const QDir dir(host);
  // Subfolders only, without . and .., sorted by name with case ignored.
  const QStringList names =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  const char letter = ToWindows1252(root_).at(0);
  for (const QString& name : names) {
    const QString child_host = dir.filePath(name);
    const std::string windows = platform::ToWindowsPath(child_host.toStdString(), letter);
    if (windows.empty()) {
      continue;  // a name the recorded path could not hold
    }
    item->addChild(MakeItem(name, child_host, FromWindows1252(windows)));
  }
  if (item->childCount() == 0) {
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
  }
}

void TFolderPicker::Choose(QTreeWidgetItem* item) {
  // Read before hidePopup, which deletes the tree and `item` with it.
  const QString windows = item->data(0, kWindowsPathRole).toString();
  hidePopup();
  // An item without a Windows path closes the list and leaves the text as it was.
  if (!windows.isEmpty()) {
    SetText(windows);
  }
}

}  // namespace app
