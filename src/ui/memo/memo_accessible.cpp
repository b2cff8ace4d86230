/*
 * Gives Qt's accessibility layer an interface for memo windows. The factory picks them out by
 * class name, and text() reads the memo afresh at each request, so an edited memo needs no update
 * here.
 */
#include "ui/memo/memo_accessible.h"

#include "core/memo/palette.h"
#include "core/res/string_table.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

QAccessibleInterface* memoFactory(const QString& className, QObject* object) {
    // Has to match the class name with its namespace: after a renaming the factory would no longer
    // recognise memos. The cast below relies on it.
    if (className == QLatin1String("tacklet::MemoWindow") && object != nullptr &&
        object->isWidgetType()) {
        return new MemoAccessible(static_cast<MemoWindow*>(object));
    }
    return nullptr;
}

}  // namespace

MemoAccessible::MemoAccessible(MemoWindow* memo) : QAccessibleWidget(memo, QAccessible::Note) {}

MemoWindow* MemoAccessible::memo() const {
    return static_cast<MemoWindow*>(widget());
}

QString MemoAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name: {
            // Every line: the window title runs them together.
            const QString shown = memo()->displayText();
            // A memo of spaces alone gets the blank label; other text is given untrimmed.
            return shown.trimmed().isEmpty() ? interfaceString(IDS_MEMO_LIST_BLANK) : shown;
        }
        case QAccessible::Description:
            return interfaceString(colourNameId(memo()->windowText()));
        default:
            return QAccessibleWidget::text(t);
    }
}

void installMemoAccessibility() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(memoFactory);
}

}  // namespace tacklet
