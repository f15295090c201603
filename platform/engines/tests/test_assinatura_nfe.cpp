// The signature of an element among siblings: the signed element keeps its place (it is set aside
// while SignedInfo is canonicalised), and the result verifies with our own check and with the
// xmlsec1 command-line tool.

#include <gtest/gtest.h>

#include <QProcess>

#include "platform/engines/nfe/Assinatura.h"
#include "platform/services/sefaz/NFeTeste.h"

using namespace nfeteste;

namespace {

std::vector<std::string> NomesDosFilhos(xmlNodePtr pai) {
    std::vector<std::string> nomes;
    for (xmlNodePtr n = pai->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) nomes.emplace_back(reinterpret_cast<const char*>(n->name));
    return nomes;
}

}  // namespace

TEST(AssinaturaNFe, ElementoEntreIrmaosFicaNoLugarEAAssinaturaConfere) {
    Ambiente amb;
    nfexml::CertificadoA1 cert;
    ASSERT_EQ(nfexml::LerPkcs12(amb.arquivoA1, kSenhaA1, cert), "");
    const char* texto =
        "<raiz xmlns=\"urn:teste\"><antes>a</antes><inf Id=\"ID1\"><x>1 &amp; 2</x><y/></inf>"
        "<depois>d</depois></raiz>";
    std::shared_ptr<xmlDoc> doc(xmlReadMemory(texto, static_cast<int>(strlen(texto)), nullptr, nullptr, 0),
                                xmlFreeDoc);
    ASSERT_TRUE(doc);
    xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
    xmlNodePtr inf = raiz->children->next;
    ASSERT_EQ(nfexml::Assinar(doc.get(), inf, cert), "");
    EXPECT_EQ(NomesDosFilhos(raiz), (std::vector<std::string>{"antes", "inf", "depois", "Signature"}));
    EXPECT_EQ(inf->parent, raiz);
    EXPECT_EQ(nfexml::Verificar(doc.get(), inf), "");

    const std::string arquivo = amb.Arquivo("assinado.xml");
    ASSERT_GE(xmlSaveFileEnc(arquivo.c_str(), doc.get(), "UTF-8"), 0);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("xmlsec1", {"--verify", "--id-attr:Id", "urn:teste:inf", "--trusted-pem",
                        QString::fromStdString(amb.Arquivo("ac.pem")), QString::fromStdString(arquivo)});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}
