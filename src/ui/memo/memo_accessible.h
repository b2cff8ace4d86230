// What a screen reader learns of a memo: a note, named by its whole text, described by its
// colour in the interface language. Qt asks the factory for every memo window.
#pragma once

#include <QAccessibleWidget>

namespace tacklet {

class MemoWindow;

class MemoAccessible : public QAccessibleWidget {
  public:
    explicit MemoAccessible(MemoWindow* memo);
    QString text(QAccessible::Text t) const override;

  private:
    MemoWindow* memo() const;
};

// Makes Qt describe memo windows through MemoAccessible from now on; once is enough.
void installMemoAccessibility();

}  // namespace tacklet
