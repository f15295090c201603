#pragma once
// The NF-e engine behind QuorFormatTx: one per loaded library. It keeps the configuration sent
// by CNFe_SetNFe_Config and one document (the blocks since CNFe_SetNFe_IdNF); signs, writes and
// validates its XML; talks to SEFAZ; reads certificates; prints and mails.
//
// Beside the library, in its folder (the program folder):
//   QuorNFe.cfg     "key=value" lines of what the module does not send: the SEFAZ addresses of
//                   each state and environment ("sefaz.SP.homologacao=https://host:port/path/",
//                   "sefaz.*.producao=..." for any state), the CA that signs the SEFAZ servers'
//                   certificates ("sefaz.ca=file.pem"), the schema folder ("esquemas=..."), and
//                   keys of a send's reply that a test answers in place of SEFAZ's own, as another
//                   engine would ("envio.CNFe_CodigoStatus=100");
//   NFe/            the XML files it writes ("<key>-nfe.xml");
//   DANFE/          the DANFE it prints ("<key>.pdf"), also sent to the configured network printer;
//   <library>.log   one line per command (passwords are never written).
//
// Beside the module's commands it answers CNFe_TemposInternos (for bench/nfe_engine): the
// microseconds spent since the last asking in reading and checking blocks, building the XML tree,
// signing (xmlsec), schema validation and writing (libxml2).
//
// Replies always carry CNFe_Retorno_ShortString (empty on success). A SEFAZ that does not answer
// in CNFe_Timeout milliseconds (30 s when 0) gives a Retorno beginning with "Timeout:" and every
// numeric key 0.

#include <libxml/tree.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engines/Arquivos.h"
#include "platform/engines/Comando.h"
#include "platform/engines/DocumentoNFCe.h"
#include "platform/engines/nfe/Certificado.h"

namespace quornfe {

class ClienteSefaz;

class MotorNFe {
public:
    MotorNFe(std::string pasta, std::string nome);
    ~MotorNFe();

    // The reply text to one command text.
    std::string Processar(const char* texto);

    // Seconds since the epoch; tests of certificate dates move it.
    static std::time_t Agora();

private:
    Pares Configurar(const Comando& c);
    // The block definitions and checks of the engine's model (an NFC-e engine is a library named
    // QuorNFC...).
    const Definicao* Definicao_(const std::string& comando) const;
    std::string Conferir(const quornfe::Bloco& b, const std::string& rotulo) const;
    void AcrescentarRetornoNFCe(Pares& r) const;
    // A block command `nome` of definition `def`, its pairs the text `pares`.
    Pares Bloco(const std::string& nome, const Definicao& def, std::string_view pares);
    Pares AssinarXML();
    Pares GerarXML();
    Pares ValidarXML();
    Pares EnviarNFe();
    Pares StatusServico();
    Pares ExtractArquivoPFX(const Comando& c);
    Pares ImprimirDANFE(const Comando& c);
    Pares EnviarEMail(const Comando& c);
    // A stored NF-e or NFC-e (a contingency note, a note whose document is gone) signed again and
    // held as the document to send.
    Pares LerXML(const Comando& c);
    // The cancellation event (110111) of an authorised note.
    Pares CancelarNFe(const Comando& c);

    // Builds and signs the document when it changed; "" or the fault.
    std::string Preparar();
    std::string Certificado(const nfexml::CertificadoA1*& certificado);
    // "" when the certificate may sign the document of `infNFe` (its issuer's CNPJ root), else why not.
    static std::string ConferirTitularDoDocumento(const nfexml::CertificadoA1& certificado,
                                                  xmlNodePtr infNFe);
    // A value of QuorNFe.cfg, read again only when the file is no longer the one read.
    std::string Cfg(const std::string& chave) const;
    // The SEFAZ address of the configured state and environment; "" or why there is none.
    std::string EnderecoSefaz(std::string& url) const;
    std::string Config(const char* chave) const;
    // Whether the branch is still on layout 3.10 (an NFC-e engine whose configuration says so).
    bool Leiaute310() const;
    int Timeout() const;
    std::string ArquivoDoDocumento() const;
    void Registrar(const std::string& linha) const;
    std::string GravarProcesso(xmlNodePtr protocolo);
    // The DigestValue of the signed document's own signature ("" before it is signed).
    std::string DigestDoDocumento() const;
    // The file's text of the signed document (the declaration line, then the NFe element).
    const std::string& TextoDoDocumento();
    // The SEFAZ client of that address and certificate, kept with its connection between calls.
    const ClienteSefaz& Sefaz(const std::string& base, const nfexml::CertificadoA1& certificado);

    struct Tempos {
        int64_t comandos = 0, montagem = 0, assinatura = 0, esquema = 0, gravacao = 0;  // microseconds
    };
    Pares TemposInternos();

    std::string pasta_;
    std::string nome_;
    Tempos tempos_;
    std::mutex mutex_;
    std::map<std::string, std::string> config_;
    bool configurado_ = false;
    DocumentoNFe doc_;
    bool modelo65_ = false;
    ComplementoNFCe nfce_;  // what only an NFC-e receives
    RetornoNFCe retornoNFCe_;
    std::shared_ptr<xmlDoc> xml_;  // the signed NFe of doc_, when built
    std::string texto_;            // its text, once written or sent
    std::string chave_;
    std::string arquivo_;  // the file GerarXML wrote
    std::optional<nfexml::CertificadoA1> certificado_;
    std::string certificadoOrigem_;   // the configuration it was read by (path, name, serial, password)
    std::string certificadoArquivo_;  // the file it was read from
    MarcaArquivo certificadoMarca_;   // and that file's mark then
    // QuorNFe.cfg as last read (its first value of each key) and the file's mark then.
    mutable std::map<std::string, std::string> arquivoCfg_;
    mutable MarcaArquivo marcaCfg_;
    // The log, kept open between lines; opened again when its path names another file or none.
    std::string caminhoLog_;
    mutable int log_ = -1;
    mutable dev_t logDispositivo_ = 0;
    mutable ino_t logInode_ = 0;
    std::unique_ptr<ClienteSefaz> sefaz_;
};

}  // namespace quornfe
