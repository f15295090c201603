// The engine's XML files: a document's text is what libxml2's UTF-8 writer gives (declaration,
// escapes, empty elements, any text), and a file is written whole, its folder made when missing.

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "platform/engines/Arquivos.h"

namespace {

std::string EscritorUTF8(xmlDocPtr doc) {
    xmlChar* mem = nullptr;
    int n = 0;
    xmlDocDumpMemoryEnc(doc, &mem, &n, "UTF-8");
    std::string r(reinterpret_cast<char*>(mem), static_cast<size_t>(n));
    xmlFree(mem);
    return r;
}

TEST(ArquivosMotor, DocumentTextIsTheUtf8WritersText) {
    struct Caso {
        const char* nome;
        std::string xml;  // read, then written
    };
    std::string grande = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\">";
    for (int i = 0; i < 400; ++i)
        grande += "<det nItem=\"" + std::to_string(i) + "\"><xProd>AÇÚCAR é &amp; ü</xProd></det>";
    grande += "</infNFe></NFe>";
    const Caso casos[] = {
        {"latin letters, escapes and quotes",
         "<a x=\"&quot;ç&lt;&amp;&gt;'\">Farmácia &amp; &lt;ok&gt; \"x\" 'y' € 😀</a>"},
        {"line breaks and a carriage return", "<a>linha 1&#13;\nlinha 2\n</a>"},
        {"empty elements and attributes", "<a><b/><c></c><d e=\"\"/></a>"},
        {"namespaces", "<n:a xmlns:n=\"urn:x\" xmlns=\"urn:y\"><b n:c=\"1\"/></n:a>"},
        {"declared in another encoding",
         std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE7\xE3o</a>")},
        {"larger than the writer's buffer", grande},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(c.xml.data(), static_cast<int>(c.xml.size()), nullptr, nullptr, 0), xmlFreeDoc);
        ASSERT_TRUE(doc);
        const xmlChar* encoding = doc->encoding;
        EXPECT_EQ(quornfe::SerializarDoc(doc.get()), EscritorUTF8(doc.get()));
        EXPECT_EQ(doc->encoding, encoding);  // the document is left as it was
    }
    // A tree built in memory, without a declared encoding, with an empty text.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNodePtr raiz = xmlNewNode(nullptr, BAD_CAST "NFe");
    xmlDocSetRootElement(doc.get(), raiz);
    xmlNewTextChild(raiz, nullptr, BAD_CAST "xNome", BAD_CAST "João & Cia <Ltda>");
    xmlNewTextChild(raiz, nullptr, BAD_CAST "vazio", BAD_CAST "");
    xmlNewProp(raiz, BAD_CAST "Id", BAD_CAST "a\"b");
    const std::string texto = quornfe::SerializarDoc(doc.get());
    EXPECT_EQ(texto, EscritorUTF8(doc.get()));
    EXPECT_EQ(texto.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << texto;
    EXPECT_EQ(doc->encoding, nullptr);
}

TEST(ArquivosMotor, FileIsWrittenWholeInAFolderMadeWhenMissing) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const std::string arquivo = (raiz.path() + "/NFe/2024/nota.xml").toStdString();
    ASSERT_TRUE(quornfe::Gravar(arquivo, {"<a>", "", std::string(100000, 'x'), "</a>\n"}));
    QFile f(QString::fromStdString(arquivo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<a>") + QByteArray(100000, 'x') + "</a>\n");
    f.close();
    // Written again: the new text replaces the old, and no temporary file is left behind.
    ASSERT_TRUE(quornfe::Gravar(arquivo, std::string("<b/>")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<b/>"));
    EXPECT_EQ(QDir(raiz.path() + "/NFe/2024").entryList(QDir::Files), QStringList{"nota.xml"});
    // A folder that cannot be made (a file stands in its way) fails, and leaves nothing.
    const std::string bloqueado = (raiz.path() + "/NFe/2024/nota.xml/dentro.xml").toStdString();
    EXPECT_FALSE(quornfe::Gravar(bloqueado, std::string("x")));
}

}  // namespace
