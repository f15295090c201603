#pragma once
// Stand-in of the SEFAZ NF-e web services on loopback: SOAP 1.2 over HTTPS with a client
// certificate (mutual TLS; a client whose certificate the configured CA did not sign is refused at
// the handshake). Served under "/homologacao/" and "/producao/", one environment each, the
// services of layout 4.00 and, for the consumer notes of branches still on it, of layout 3.10
// (their messages and answers carry versao="3.10" and follow the 3.10 schemas):
//   NFeAutorizacao4        NfeAutorizacao     enviNFe: schema, signature, key, environment,
//                                             certificate and homologation checks, the QR code,
//                                             the taxpayer manual's rules (RegrasSefaz.h), then
//                                             the scenario of the note
//   NFeRetAutorizacao4     NfeRetAutorizacao  consReciNFe: the result of a batch received for later
//                                             processing
//   NFeStatusServico4      NfeStatusServico2  consStatServ
//   NFeConsultaProtocolo4  NfeConsulta2       consSitNFe: the protocol of an authorised key (101
//                                             once cancelled)
//   NFeRecepcaoEvento4     RecepcaoEvento     envEvento: the cancellation (110111) of an authorised
//                                             key, its schema, justification, signature, issuer,
//                                             environment and authorisation protocol checked
// A message of the other layout's schema fails the schema check (215), as a note of layout 3.10
// sent to the 4.00 service would.
// A consumer note (model 65) may name no recipient and must carry its QR code; once the
// taxpayer's CSC is known (csc()), a QR code of version 2, online or offline, is checked against
// the note (396-400, 462, 464).
// Authorised keys are kept per environment: the same key again answers 204, another key for
// the same issuer, series and number 539. A test chooses the answers with a scenario, for all
// notes or for one note number.
// Every answer is built and serialised by libxml2 (RespostaSefaz.h): whatever text it quotes, it is
// XML.

#include <httplib.h>
#include <libxml/tree.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/sefaz/RegrasSefaz.h"
#include "platform/services/sefaz/RespostaSefaz.h"

namespace mrqservices {

struct CenarioSefaz {
    // The protocol's status for an authorisation: 100 authorised, 150 authorised late, 105 kept
    // in processing (the batch is received and never processed), 110/301/302 denied, any other
    // code a rejection.
    int cStat = 100;
    std::string xMotivo = "";  // in place of the standard text of cStat
    int atrasoMs = 0;          // before the answer (a client's time-out)
    int status = 107;          // NFeStatusServico4: 107, 108 or 109
    bool semUF = false;        // answers without cUF
};

struct RequisicaoSefaz {
    std::string ambiente;  // "homologacao" or "producao"
    std::string servico;   // "NFeAutorizacao4", ...
    std::string chave;     // access key, when the message names one
    int cStat = 0;         // status answered (of the protocol, for an authorisation)
    int portaCliente = 0;  // the client's port: one per connection
};

class ServidorSefaz {
public:
    // `certificado` and `chave` are the server's PEM files; `acClientes` the CA whose certificates
    // are accepted from clients; `esquemas` the folder of the schema package.
    ServidorSefaz(const std::string& certificado, const std::string& chave, const std::string& acClientes,
                  std::string esquemas);
    ~ServidorSefaz();
    ServidorSefaz(const ServidorSefaz&) = delete;
    ServidorSefaz& operator=(const ServidorSefaz&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one) and returns the port, or -1.
    int iniciar(int porta = 0);
    void parar();
    int porta() const { return porta_; }
    // "https://localhost:PORT/<ambiente>/"
    std::string endereco(const std::string& ambiente) const;

    void cenario(const CenarioSefaz& c);
    // Off: the answer is given without checking the message's schema, the note's or event's
    // signature (and the certificate's CNPJ with it) or the QR code's hash, as if they had passed.
    // On by default; only a benchmark that measures the module, not SEFAZ, turns them off.
    void conferencias(bool ligadas);
    void cenarioDaNota(int numero, const CenarioSefaz& c);
    // The CSC of identifier `idToken` (as the QR code names it, "1" for "000001").
    void csc(const std::string& idToken, const std::string& csc);
    std::vector<RequisicaoSefaz> requisicoes() const;
    // Keys authorised (100 or 150) in an environment.
    std::set<std::string> autorizadas(const std::string& ambiente) const;

private:
    // An authorisation's protocol (protNFe), kept to answer the protocol query.
    struct Protocolo {
        std::string versao, tpAmb, verAplic, chNFe, dhRecbto, nProt, digVal;
        int cStat = 0;
        std::string xMotivo;
    };
    struct Autorizacao {
        Protocolo prot;
        std::string cancelamento;  // protocol of its cancellation
        bool Autorizada() const { return prot.cStat == 100 || prot.cStat == 150; }
    };
    // `versao` is the layout of the service called ("4.00" or "3.10"); its answers carry it. Each
    // answer is written into `resposta` and its element returned.
    std::string Atender(const std::string& ambiente, const std::string& servico, const std::string& corpo,
                        int portaCliente);
    xmlNodePtr Autorizar(const std::string& ambiente, const std::string& versao, xmlNodePtr enviNFe,
                         RespostaSefaz& resposta, RequisicaoSefaz& r);
    Protocolo Processar(const std::string& ambiente, const std::string& versao, xmlNodePtr nfe,
                        const CenarioSefaz& c, RequisicaoSefaz& r);
    static void EscreverProtocolo(xmlNodePtr pai, const Protocolo& p);
    xmlNodePtr Status(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                      RespostaSefaz& resposta);
    xmlNodePtr Situacao(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                        RespostaSefaz& resposta, RequisicaoSefaz& r);
    xmlNodePtr Recibo(const std::string& ambiente, const std::string& versao, xmlNodePtr msg,
                      RespostaSefaz& resposta);
    xmlNodePtr Evento(const std::string& ambiente, const std::string& versao, xmlNodePtr env,
                      RespostaSefaz& resposta, RequisicaoSefaz& r);
    Rejeicao QRCode(xmlNodePtr raiz, xmlNodePtr ide) const;
    bool Conferindo() const;
    // The signature of `assinado` under `doc`: its fault ("" when it verifies) and the CNPJ of the
    // certificate that signed it; with the checks off, none and the issuer's `cnpj`.
    void Conferir(xmlDocPtr doc, xmlNodePtr assinado, const std::string& cnpj, std::string& erro,
                  std::string& cnpjCertificado) const;
    void Esperar(int ms);

    httplib::SSLServer servidor_;
    std::string esquemas_;
    std::thread thread_;
    int porta_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable acordar_;
    bool parando_ = false;
    bool conferencias_ = true;
    CenarioSefaz padrao_;
    std::map<int, CenarioSefaz> porNota_;
    std::map<std::string, std::string> cscs_;  // identifier → CSC
    std::vector<RequisicaoSefaz> requisicoes_;
    std::map<std::string, std::map<std::string, Autorizacao>> chaves_;   // environment → key
    std::map<std::string, std::map<std::string, std::string>> numeros_;  // environment → number → key
    std::map<std::string, std::set<std::string>> emProcessamento_;       // environment → receipts
    long sequencia_ = 0;
};

}  // namespace mrqservices
