// The translation layer on the Qt side: Qt's tr() looks its texts up in the message catalogue
// of the language in force, and a window's texts are translated again after the language
// changed, from the program's own (English) words.
#pragma once

#include <QTranslator>

class QObject;
class QWidget;

namespace tavlon::ui {

// Answers Qt's lookups from the catalogue (Tr); the context plays no part.
class CatalogueTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override;
};

// Translates the texts of a window and everything in it (titles, labels, buttons, group
// boxes, tips, tabs, list entries, grid headers) into the language in force. The first visit
// of each text keeps its English words; later visits start from them.
void RetranslateTree(QWidget* root);
// An object (and everything in it) that shows data, not texts of the program: the walk leaves
// it alone.
void ExcludeFromTranslation(QObject* object);

}  // namespace tavlon::ui
