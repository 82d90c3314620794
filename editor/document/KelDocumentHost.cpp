/*
 * Defines the single editor pointer, which stays null until set.
 */
#include "editor/document/KelDocumentHost.h"

IKelDocumentHost* Editor = nullptr;
