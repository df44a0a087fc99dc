#include "document/PropertiesFacet.h"

#include "document/DocumentNotifications.h"

namespace KyvSoftware::RorodIdev {

void CDocument::Properties_t::SetTraceTolerance(int tolerance, void* sender) {
  if (tolerance == m_traceTolerance) return;
  m_traceTolerance = tolerance;
  static const DocumentChangeFlags kFlags{EDocumentChangeFlag::TraceTolerance};
  g_ntfyDocumentDidChange.Notify(m_document, kFlags, sender);
}

}  // namespace KyvSoftware::RorodIdev
