// What a document tells the views that show it.
#pragma once

class TKelDocument;

class IKelDocumentListener {
public:
    // The document's content was replaced (after a successful load).
    virtual void DocumentChanged(TKelDocument& document) = 0;
    // The document is closing and will be destroyed.
    virtual void DocumentClosed(TKelDocument& document) = 0;

protected:
    ~IKelDocumentListener() = default;
};
