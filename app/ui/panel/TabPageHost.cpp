#include "ui/panel/TabPageHost.h"

#include <QWidget>

void DeletePageControls(QWidget& page) {
  // One at a time: a child's destructor may take others with it.
  while (!page.children().isEmpty()) delete page.children().constFirst();
}
