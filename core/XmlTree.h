#pragma once
// A small element tree for the XML files Mostrel reads and writes (the print templates and the
// print data files), read with QXmlStreamReader and written with QXmlStreamWriter. Mostrel keeps
// to this instead of QDomDocument so that it starts without loading the Qt XML library; qvPrint,
// a program of its own, reads the same files with QDom.
//
// The tree keeps what the print hand-off needs: element names, attributes in the order of the
// file, the text of an element and its child elements. Comments, processing instructions and the
// document type are dropped on reading; text that is only white space is dropped as QDom does.
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;
class QXmlStreamWriter;

class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(const QString& elementName) : name(elementName) {}

    // The value of the attribute, or the empty text when the element has none of that name.
    QString Attribute(const QString& key) const;

    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    QList<XmlElement> children;
};

namespace XmlTree {

// Reads a whole XML document into its document node: an element without name whose only child is
// the root element. On an error returns false with the reader's text and line.
bool Read(QIODevice* device, XmlElement* document, QString* error, qint64* line);

// Writes `text` as an element's characters. The writer escapes &, < and > but leaves a carriage
// return raw, which a reader would turn into a line feed: it goes as a character reference, so the
// text reads back unchanged.
void WriteText(QXmlStreamWriter& writer, const QString& text);

// The document node written as a file: the declaration <?xml version='1.0' encoding='utf-8'?>,
// then its child elements, indented by one space a level.
QByteArray Write(const XmlElement& document);

}  // namespace XmlTree
