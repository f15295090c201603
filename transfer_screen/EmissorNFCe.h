#pragma once
// The NFC-e of a posted sale-side note (the NFC-e homologation). Inside the run's transaction it
// stores the note's payment rows and its NFC-e record, has the engine build the document and
// stores its access key and XML; the run commits, and only then is the NFC-e sent to SEFAZ. Its
// answer (authorisation protocol included) is stored and becomes the outcome the user is shown; a
// note nothing came back for stays "no answer yet", never marked as refused.

#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "consumer_fiscal/NFCeRegistros.h"
#include "framework/Currency.h"
#include "masterdata/RegistrosNota.h"
#include "transfer_screen/EmissorFiscal.h"

class TClass_NFCe;
struct TReg_ChaveVenda;

// What the issuer reads of the entry beyond the posted note.
struct TContextoNFCe {
    QString Tela;  // the form's name: log lines
    int Filial = 0;
    QString Usuario;
    QString Disponibilidade;  // the availability answer of the homologation dialog
    // The payment split of the homologation dialog: cash, on account, cheque, agreement.
    std::array<Currency, 4> Pagamentos{};
    QString NomeCliente;
    QString CPFCNPJCliente;
    QString EmailCliente;          // the address of the availability answer
    bool AvisoAutomatica = false;  // host parameter 83
    Currency ValorLiquido;         // the entry's net value: the DANFE's total
    QString OpcaoDANFE;            // "1": an unavailable printer is reported by the printer itself
    QString ModeloEmissao;         // the emission-model answer: "0" on-line, "1" off-line
};

// What became of the NFC-e, as the user is told.
struct TDesfechoNFCe {
    bool Transmitida = false;
    int Situacao = 0;  // 1 no answer yet, 2 authorised, 3 denied, 4 rejected, 5 cancelled
    int CodigoMensagem = 0;
    QString Mensagem;
    QString Chave;
    QString Protocolo;
    QString Texto;  // the outcome box
    int Icone = 2;
};

class TEmissorNFCe final : public IEmissorFiscal {
public:
    explicit TEmissorNFCe(TContextoNFCe contexto = {});
    ~TEmissorNFCe() override;
    void Set_Contexto(TContextoNFCe contexto) { contexto_ = std::move(contexto); }

    TTipoDocumentoFiscal Tipo() const override { return TTipoDocumentoFiscal::NFCe; }
    QString Disponivel() const override { return QString(); }
    QString Emitir(const TNotaLancada& nota) override;
    bool Transmite() const override { return true; }
    // Enviar, then Gravar_Resposta.
    QString Transmitir(const TNotaLancada& nota) override;
    void Encerrar() override;

    // Sends the issued NFC-e to SEFAZ and keeps its answer in the record and the outcome; stores
    // nothing.
    QString Enviar(const TNotaLancada& nota);
    // Stores the answer Enviar kept; "" when stored or nothing was sent. It may run again (in a new
    // transaction after a conflict with another terminal) without asking SEFAZ again.
    QString Gravar_Resposta();

    // The wait window around the engine's long steps (shown when `mostrar`).
    std::function<void(bool mostrar, const QString& texto)> Espera;
    // A driver of the caller's (tests); by default one for the logged branch on first use.
    std::function<std::unique_ptr<TClass_NFCe>(int filial)> CriarDriver;
    // The document run of the sale in the engine (access key, XML file and the QR-code texts) with
    // the options of `Opcoes_GerarNota`; by default the engine's run of the stored sale.
    using TGerarNota = std::function<void(TClass_NFCe&, const TReg_ChaveVenda&, const TOpcoesGerarNota&,
                                          TReg_RetornoXML&, QString&)>;
    TGerarNota GerarNota;

    // Ends the reservation of the note's number once the note is committed (the counter of NFC-e
    // numbers moves past it); "" or the failure.
    std::function<QString(int filial, const QString& serie, int numero)> ConsolidarNumero;

    // The outcome box of a transmitted note.
    void Mostrar_Desfecho() const;
    // Ends the number's reservation; a failure is shown as a warning and the run goes on.
    void Consolidar_Numero();
    // Prints an authorised note's DANFE on the thermal printer; "" when printed or not authorised.
    QString Imprimir_DANFE();
    // What the customer gets of an authorised note, whatever the availability answer: the DANFE
    // printed, then the XML e-mailed under the wait notice. A failure is shown and nothing else is
    // undone; a DANFE that could not be printed is not e-mailed either.
    void Disponibilizar();
    // E-mails the authorised note's XML to the customer's address (the register's when none was
    // given); "" when sent.
    QString Enviar_EmailNFe();

    const TReg_NFCELCT& Registro() const { return registro_; }
    const TDesfechoNFCe& Desfecho() const { return desfecho_; }

    // How the screen has the document built: validated and signed, off-line (forced contingency)
    // when the emission model is "1", in the series the number was reserved in.
    static TOpcoesGerarNota Opcoes_GerarNota(const QString& modeloEmissao, const QString& serieNumeracao);
    // Output device of the document: 2 when the availability answer is a number below 2 (or not
    // a number), else 3.
    static std::uint8_t Dispositivo_Saida(const QString& disponibilidade);
    // The outcome text of an NFC-e situation (the NF-e texts of the same outcome); `codigo` and
    // `mensagem` fill the texts of every outcome but authorised and no answer.
    static QString Texto_Desfecho(int situacao, int codigo, const QString& mensagem, bool avisoAutomatica);

private:
    TClass_NFCe& Driver();
    bool autorizada() const;
    // What the clerk reads when the number's reservation could not be released at all.
    QString Texto_FalhaConsolidacao() const;
    TReg_ChaveNotaTipo chaveNota() const;
    void log(const QString& texto) const;
    QString Gravar();
    QString Lancar_Pagamentos(const TReg_ChaveVenda& chave);
    // Runs `passo` under the wait window with `texto`, closed in every case.
    void emEspera(const QString& texto, const std::function<void()>& passo);

    TContextoNFCe contexto_;
    std::unique_ptr<TClass_NFCe> driver_;
    TReg_NFCELCT registro_;
    TReg_RetornoXML retornoXML_;
    TDesfechoNFCe desfecho_;
    // The series the number was reserved under: the record's key may carry "--" instead.
    QString serieNumeracao_;
    bool emitida_ = false;
};
