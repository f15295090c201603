// The signature of an element among siblings: the signed element keeps its place (it is set aside
// while SignedInfo is canonicalised, when signing and when verifying), the result verifies with our
// own check and with the xmlsec1 command-line tool, and our check refuses a changed document.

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

// The document `texto` with its root's first child signed with `cert`, as text ("" when signing
// failed, which the check also reports).
std::string Assinado(const char* texto, const nfexml::CertificadoA1& cert) {
    std::shared_ptr<xmlDoc> doc(xmlReadMemory(texto, static_cast<int>(strlen(texto)), nullptr, nullptr, 0),
                                xmlFreeDoc);
    const std::string erro = doc ? nfexml::Assinar(doc.get(), xmlDocGetRootElement(doc.get())->children, cert)
                                 : "documento ilegível";
    EXPECT_EQ(erro, "");
    if (!erro.empty()) return std::string();
    xmlChar* mem = nullptr;
    int n = 0;
    xmlDocDumpMemory(doc.get(), &mem, &n);
    std::string assinado(reinterpret_cast<char*>(mem), n);
    xmlFree(mem);
    return assinado;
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
    EXPECT_EQ(NomesDosFilhos(raiz), (std::vector<std::string>{"antes", "inf", "depois", "Signature"}));
    EXPECT_EQ(inf->parent, raiz);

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

TEST(AssinaturaNFe, VerificacaoRecusaDocumentoAlterado) {
    Ambiente amb;
    nfexml::CertificadoA1 cert;
    ASSERT_EQ(nfexml::LerPkcs12(amb.arquivoA1, kSenhaA1, cert), "");
    const char* texto = "<raiz xmlns=\"urn:teste\"><inf Id=\"ID1\"><x>1</x></inf></raiz>";
    const struct {
        const char* caso;
        const char* de;  // text of the signed document replaced before the check
        const char* por;
        bool confere;
    } casos[] = {
        {"intacto", "", "", true},
        {"conteúdo assinado", "<x>1</x>", "<x>2</x>", false},
        {"SignedInfo", "<DigestMethod", "<!-- --><DigestMethod", true},  // comments are not signed
        {"algoritmo", "rsa-sha1", "rsa-sha256", false},
        {"fora do elemento assinado", "</inf>", "</inf><y/>", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::string assinado = Assinado(texto, cert);
        ASSERT_FALSE(assinado.empty());
        if (*c.de) {
            const size_t p = assinado.find(c.de);
            ASSERT_NE(p, std::string::npos);
            assinado.replace(p, strlen(c.de), c.por);
        }
        std::shared_ptr<xmlDoc> lido(
            xmlReadMemory(assinado.data(), static_cast<int>(assinado.size()), nullptr, nullptr, 0),
            xmlFreeDoc);
        ASSERT_TRUE(lido);
        xmlNodePtr raiz = xmlDocGetRootElement(lido.get());
        EXPECT_EQ(nfexml::Verificar(lido.get(), raiz->children).empty(), c.confere);
        EXPECT_EQ(NomesDosFilhos(raiz).front(), "inf") << "the checked element keeps its place";
    }
}

// A service checks note after note: each check takes the signer from the note in hand, never the
// one of the note before.
TEST(AssinaturaNFe, CadaVerificacaoUsaOCertificadoDoProprioDocumento) {
    Ambiente amb;
    nfexml::CertificadoA1 a1;
    ASSERT_EQ(nfexml::LerPkcs12(amb.arquivoA1, kSenhaA1, a1), "");
    const sefazteste::Par par = sefazteste::Emitir("OUTRA EMPRESA LTDA:11444777000161", -1, 30, &amb.AC());
    nfexml::CertificadoA1 outro;
    outro.chave = par.chave;
    outro.certificado = par.certificado;
    const char* texto = "<raiz xmlns=\"urn:teste\"><inf Id=\"ID1\"><x>1</x></inf></raiz>";
    const auto verificado = [](const std::string& texto, std::shared_ptr<X509>& assinante) {
        std::shared_ptr<xmlDoc> doc(
            xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr, 0), xmlFreeDoc);
        return nfexml::Verificar(doc.get(), xmlDocGetRootElement(doc.get())->children, &assinante);
    };
    const std::string deA1 = Assinado(texto, a1), deOutro = Assinado(texto, outro);
    ASSERT_FALSE(deA1.empty());
    ASSERT_FALSE(deOutro.empty());
    // The signature of the A1 with the other certificate in its KeyInfo.
    const auto certificadoDe = [](const std::string& t) {
        const size_t i = t.find("<X509Certificate>"), f = t.find("</X509Certificate>");
        return t.substr(i, f - i);
    };
    std::string trocado = deA1;
    trocado.replace(trocado.find("<X509Certificate>"), certificadoDe(deA1).size(), certificadoDe(deOutro));
    const struct {
        const char* caso;
        const std::string& texto;
        X509* assinante;
        bool confere;
    } casos[] = {
        {"A1", deA1, a1.certificado.get(), true},
        {"outro", deOutro, par.certificado.get(), true},
        {"A1 again", deA1, a1.certificado.get(), true},
        {"A1's signature under the other certificate", trocado, par.certificado.get(), false},
        {"A1 once more", deA1, a1.certificado.get(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        std::shared_ptr<X509> assinante;
        EXPECT_EQ(verificado(c.texto, assinante).empty(), c.confere);
        ASSERT_TRUE(assinante);
        EXPECT_EQ(X509_cmp(assinante.get(), c.assinante), 0);
    }
}
