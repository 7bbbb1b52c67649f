/*
 * Converts between XML text and the XmlElement tree. Read walks the stream reader's tokens while
 * keeping a stack of open elements, and Write walks the tree recursively with a stream writer.
 * Both reading and writing go through WriteText, so a carriage return survives a round trip.
 */
#include "XmlTree.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

QString XmlElement::Attribute(const QString& key) const
{
    // A linear scan in file order; with a repeated name, the first one wins.
    for (const auto& attribute : attributes)
        if (attribute.first == key)
            return attribute.second;
    return QString();
}

namespace XmlTree {

bool Read(QIODevice* device, XmlElement* document, QString* error, qint64* line)
{
    QXmlStreamReader reader(device);
    reader.setNamespaceProcessing(false);  // names as written, "xmlns" an attribute like any other
    // The bottom entry never closes: it collects the root element and is what Read hands back.
    QList<XmlElement> open{XmlElement()};   // the document node, then the elements not yet closed
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement element(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& a : attributes)
                element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            open.append(std::move(element));
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The reader keeps tags balanced, so each end tag pops the element its start tag
            // pushed and attaches it to its parent, which is always at least the document node.
            XmlElement element = open.takeLast();
            open.last().children.append(std::move(element));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text in several pieces (split by child elements or entity references) is joined into
            // one string, so the position of text among the children is not kept.
            if (reader.isCDATA() || !reader.isWhitespace())
                open.last().text += reader.text();
            break;
        default:
            break;
        }
    }
    // On an error *document is left untouched.
    if (reader.hasError()) {
        *error = reader.errorString();
        *line = reader.lineNumber();
        return false;
    }
    *document = open.first();
    return true;
}

void WriteText(QXmlStreamWriter& writer, const QString& text)
{
    // Example: "a\rb\r" splits into "a", "b" and "": written as a, &#13;, b, &#13;, and the empty
    // last piece adds nothing. Empty text gives one empty piece and writes nothing.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            writer.writeCharacters(pieces[i]);
    }
}

namespace {
void writeElement(QXmlStreamWriter& writer, const XmlElement& element)
{
    writer.writeStartElement(element.name);
    for (const auto& attribute : element.attributes)
        writer.writeAttribute(attribute.first, attribute.second);
    // An element's text is written before its children, so mixed content comes out with all the
    // text first.
    WriteText(writer, element.text);
    for (const XmlElement& child : element.children)
        writeElement(writer, child);
    writer.writeEndElement();
}
}  // namespace

QByteArray Write(const XmlElement& document)
{
    QString body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    for (const XmlElement& child : document.children)
        writeElement(writer, child);
    // writeEndDocument closes any element still open.
    writer.writeEndDocument();
    // The writer opens with a line break; the declaration must be the file's first characters.
    if (body.startsWith(QLatin1Char('\n')))
        body.remove(0, 1);
    // The declaration is added by hand, outside the writer; it names utf-8 to match toUtf8.
    return QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n") + body.toUtf8();
}

}  // namespace XmlTree
