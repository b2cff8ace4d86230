#include "ui/dialogs/font_dialog.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

#include "core/platform/code_page.h"
#include "core/res/resource_ids.h"
#include "core/res/translatable.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/message_box.h"
#include "ui/platform/simple_combo.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// The sizes offered for fonts that scale to any size.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The dialog's texts are in the context of its template.
constexpr const char* kContext = "CHOOSEFONTDLG";

// The four usual styles, in their usual order; the others are shown by their own names.
constexpr const char* kUsualStyles[] = {
    QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "標準"),
    QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "斜体"),
    QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "太字"),
    QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "太字 斜体"),
};
// One past the last index of kUsualStyles, so it ends the search in usualStyle() and sorts after
// the four in styleRank().
constexpr int kOtherStyle = 4;

// Which of the usual styles a font's style is, or kOtherStyle.
int usualStyle(const QString& style) {
    // The English names match in any case; the source texts below are compared as they stand.
    const QString s = style.toLower();
    if (s == QLatin1String("regular") || s == QLatin1String("normal") ||
        s == QLatin1String("book") || s == QLatin1String("roman")) {
        return 0;
    }
    if (s == QLatin1String("italic") || s == QLatin1String("oblique")) {
        return 1;
    }
    if (s == QLatin1String("bold")) {
        return 2;
    }
    if (s == QLatin1String("bold italic") || s == QLatin1String("bold oblique")) {
        return 3;
    }
    // A font may name its styles in the words of the source texts.
    for (int i = 0; i < kOtherStyle; ++i) {
        if (style == QString::fromUtf8(kUsualStyles[i])) {
            return i;
        }
    }
    return kOtherStyle;
}

// For display only: "Oblique" gets the label of the second usual style, but the font database must
// still be asked for "Oblique".
QString styleLabel(const QString& style) {
    const int usual = usualStyle(style);
    return usual == kOtherStyle ? style : translated(kContext, kUsualStyles[usual]);
}

QStringList screenFamilies() {
    QStringList families;
    for (const QString& f : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(f)) {
            families << f;
        }
    }
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return families;
}

// The listed family a stored face name stands for. A font has a name in each language it
// names itself in (IPAGothic, IPAゴシック) and the list shows the one of this run's locale,
// so a name stored in another locale is found through the font it names; a name no font
// answers to stays as it is.
QString listedFamily(const QString& face, const QStringList& listed) {
    if (listed.contains(face, Qt::CaseInsensitive) || !QFontDatabase::hasFamily(face)) {
        return face;
    }
    const QString family = QFontInfo(QFont(face)).family();
    return listed.contains(family, Qt::CaseInsensitive) ? family : face;
}

QString message(const char* source) {
    return translated(kContext, source);
}

}  // namespace

void FontSample::setSampleFont(const QFont& font) {
    font_ = font;
    update();
}

void FontSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

FontDialog::FontDialog(const LogFont& initial, QWidget* owner)
    : TemplateDialog(dialogTemplate("CHOOSEFONTDLG"), owner,
                     [](const ControlTemplate& c, QWidget* parent) -> QWidget* {
                         switch (c.id) {
                             case IDC_FONT_NAME:
                             case IDC_FONT_STYLE:
                             case IDC_FONT_SIZE:
                                 return new SimpleCombo(parent);
                             case IDC_FONT_SAMPLE:
                                 return new FontSample(translated(kContext, c.text), parent);
                             default:
                                 return nullptr;
                         }
                     }),
      initial_(initial),
      result_(initial),
      dpi_(screenDpi()) {
    names_ = control<SimpleCombo>(IDC_FONT_NAME);
    styles_ = control<SimpleCombo>(IDC_FONT_STYLE);
    sizes_ = control<SimpleCombo>(IDC_FONT_SIZE);
    sample_ = control<FontSample>(IDC_FONT_SAMPLE);
    // The template keeps the sample text hidden: the dialog paints it in that place.
    sample_->show();

    const QStringList families = screenFamilies();
    names_->setItems(families);
    Cp932 cp932;
    QString face = listedFamily(QString::fromStdString(cp932.toUtf8(initial.faceName())), families);
    if (!names_->selectValue(face)) {
        names_->setText(face);
    }
    fillStyles();
    selectStyleLike(initial);
    fillSizes();
    QString points = QString::number(pointsForHeight(initial.lfHeight, dpi_));
    if (!sizes_->selectValue(points)) {
        sizes_->setText(points);
    }
    initialFamily_ = names_->matchingValue();
    initialStyle_ = styles_->matchingValue();
    initialSize_ = sizes_->text();
    connect(sizes_->edit(), &QLineEdit::textEdited, this, [this] { sizeTyped_ = true; });

    connect(names_, &SimpleCombo::changed, this, [this] {
        QString style = styles_->matchingValue();
        fillStyles();
        if (style.isEmpty() || !styles_->selectValue(style)) {
            styles_->selectValue(styles_->list()->count() > 0
                                     ? styles_->list()->item(0)->data(Qt::UserRole).toString()
                                     : QString());
        }
        QString size = sizes_->text();
        fillSizes();
        if (!sizes_->selectValue(size)) {
            sizes_->edit()->setText(size);
        }
        updateSample();
    });
    connect(styles_, &SimpleCombo::changed, this, &FontDialog::updateSample);
    connect(sizes_, &SimpleCombo::changed, this, &FontDialog::updateSample);
    updateSample();
    names_->setFocus();
}

// The four usual styles first, in their usual order, then the others by name.
int styleRank(const QString& style) {
    return usualStyle(style);
}

void FontDialog::fillStyles() {
    QString family = names_->matchingValue();
    QStringList styles = family.isEmpty() ? QStringList() : QFontDatabase::styles(family);
    // "Regular" and "Book" both rank 0 and compare as equal, so the stable sort leaves them in the
    // database's order. Only styles of rank 4 are ordered by name.
    std::stable_sort(styles.begin(), styles.end(), [](const QString& a, const QString& b) {
        int ra = styleRank(a), rb = styleRank(b);
        return ra != rb ? ra < rb : (ra == 4 && a.compare(b, Qt::CaseInsensitive) < 0);
    });
    QStringList labels;
    for (const QString& s : styles) {
        labels << styleLabel(s);
    }
    styles_->setItems(labels, styles);
}

void FontDialog::selectStyleLike(const LogFont& font) {
    // The style of the same slant whose weight is nearest.
    const QString family = names_->matchingValue();
    // A weight of 0 or less states no preference, and 400 stands in for it.
    const int weight = font.lfWeight > 0 ? font.lfWeight : static_cast<int>(QFont::Normal);
    QString best;
    // For an upright font of weight 700, an upright Bold of 700 scores 0, a Regular of 400 scores
    // 3000 and a Bold Italic of 700 scores 100000. Weights end at 1000, so their part stays below
    // 10000 and the wrong slant wins only when the family has no style of the right one.
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        // The size 12 only completes the call; just the weight and the slant are read from the
        // result.
        QFont candidate = QFontDatabase::font(family, style, 12);
        // On a tie the usual styles win over the likes of "Condensed".
        int distance = 10 * std::abs(candidate.weight() - weight) +
                       (candidate.italic() != (font.lfItalic != 0) ? 100000 : 0) +
                       (styleRank(style) < 4 ? 0 : 1);
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    styles_->selectValue(best);
}

void FontDialog::fillSizes() {
    QString family = names_->matchingValue();
    QString style = styles_->matchingValue();
    QList<int> sizes;
    // Only a font that does not scale smoothly is asked for its own sizes. If it names none, the
    // standard ones are offered.
    if (!family.isEmpty() && !QFontDatabase::isSmoothlyScalable(family, style)) {
        sizes = QFontDatabase::pointSizes(family, style);
    }
    if (sizes.isEmpty()) {
        sizes = QList<int>(std::begin(kStandardSizes), std::end(kStandardSizes));
    }
    QStringList texts;
    for (int s : sizes) {
        // The same limits as in chosenFont(), so the list offers no size that OK would refuse; 8
        // and 9 of the standard sizes fall below 10 and drop out.
        if (s >= kFontSizeMin && s <= kFontSizeMax) {
            texts << QString::number(s);
        }
    }
    sizes_->setItems(texts);
}

std::optional<LogFont> FontDialog::chosenFont(QString* problem, QWidget** field) const {
    auto fail = [&](const char* text, QWidget* where) -> std::optional<LogFont> {
        if (problem != nullptr)
            *problem = message(text);
        if (field != nullptr)
            *field = where;
        return std::nullopt;
    };
    const QString family = names_->matchingValue();
    if (family.isEmpty()) {
        return fail(QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                                      "このフォント名のフォントはありません。\n"
                                      "一覧からフォント名を選んでください。"),
                    names_);
    }
    const QString style = styles_->matchingValue();
    if (style.isEmpty()) {
        return fail(
            QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                              "このスタイルはありません。\n一覧からスタイルを選んでください。"),
            styles_);
    }
    // Untouched, the font stays exactly as it came, whatever size it has: the default font
    // may be smaller than the list offers.
    const bool sizeUntouched = !sizeTyped_ && sizes_->text() == initialSize_;
    if (sizeUntouched && family == initialFamily_ && style == initialStyle_) {
        return initial_;
    }
    bool number = false;
    const int points = sizes_->text().trimmed().toInt(&number);
    if (!number) {
        return fail(QT_TRANSLATE_NOOP("CHOOSEFONTDLG", "サイズには数字を指定してください。"),
                    sizes_);
    }
    if (!sizeUntouched && (points < kFontSizeMin || points > kFontSizeMax)) {
        return fail(QT_TRANSLATE_NOOP("CHOOSEFONTDLG",
                                      "サイズは 10 から 100 ポイントの間で指定してください。"),
                    sizes_);
    }
    const LogFont chosen = toLogFont(QFontDatabase::font(family, style, points));
    // What the dialog does not show stays as it was.
    LogFont font = initial_;
    if (!sizeUntouched) {
        font.lfHeight = static_cast<std::int16_t>(heightForPoints(points, dpi_));
    }
    font.lfWeight = chosen.lfWeight;
    font.lfItalic = chosen.lfItalic;
    font.lfCharSet = chosen.lfCharSet;
    font.lfPitchAndFamily = chosen.lfPitchAndFamily;
    font.lfFaceName = chosen.lfFaceName;
    return font;
}

// While the fields describe no font, as with a half-typed name, the sample keeps the last one that
// was valid.
void FontDialog::updateSample() {
    if (auto font = chosenFont(nullptr, nullptr)) {
        sample_->setSampleFont(toQFont(*font));
    }
}

// result_ changes only here, on an OK with valid fields; after Cancel it still holds what it held
// before.
void FontDialog::command(int id) {
    if (id == IDOK) {
        QString problem;
        QWidget* field = nullptr;
        if (auto font = chosenFont(&problem, &field)) {
            result_ = *font;
            done(1);
            return;
        }
        showMessage(this, windowTitle(), problem, QMessageBox::Warning, QMessageBox::Ok,
                    QMessageBox::Ok, "FontProblem");
        // The text is selected so that typing replaces the refused entry.
        if (auto* combo = qobject_cast<SimpleCombo*>(field)) {
            combo->edit()->setFocus();
            combo->edit()->selectAll();
        }
        return;
    }
    if (id == IDCANCEL) {
        done(0);
    }
}

}  // namespace tacklet
