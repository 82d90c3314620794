/*
 * Defines the shared Editor pointer that TKelEditor sets and clears.
 */
#include "editor/KelDocumentHost.h"

IKelDocumentHost* Editor = nullptr;
