#pragma once
// The S@T homologation test sale of a posted sale-side note (operation 12). Inside the run's
// transaction it stores the note's homologation payment and its coupon row (satlct); the run then
// commits, and only then, outside any transaction (the S@T service reads the command table on a
// connection of its own), are the two commands sent to the device: "is it active" (8000), then the
// test sale (9000). A failure of the commands leaves the committed note and coupon as they are and
// is shown as such; otherwise the coupon the service issued is read back and its extract printed.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "consumer_fiscal/UtilSAT.h"
#include "transfer_screen/EmissorFiscal.h"

class TClass_SAT;

// What the coupon reads of the entry beyond the posted note.
struct TContextoSAT {
    QString Usuario;
    QString NomeCliente;
    QString CPFCNPJ;
};

class TEmissorSAT final : public IEmissorFiscal {
public:
    TEmissorSAT();
    ~TEmissorSAT() override;
    void Set_Contexto(TContextoSAT contexto) { contexto_ = std::move(contexto); }

    // Polls per command (one a second).
    static constexpr int kPolls = 60;
    // The pause between two polls of the queue (tests drive a clock of their own); unset: a real one.
    std::function<void(int ms)> Dormir;
    // The processing notice with its text (true) or down.
    std::function<void(bool mostrar, const QString& texto)> Aviso;

    TTipoDocumentoFiscal Tipo() const override { return TTipoDocumentoFiscal::SAT; }
    QString Disponivel() const override { return QString(); }
    // The homologation payment and the coupon row; "" or the failure as the run shows it.
    QString Emitir(const TNotaLancada& nota) override;
    // After the commit, outside any transaction: the two commands to the device. What the queue
    // raises goes to the run (the note and its coupon row stay committed).
    void Enviar_Comandos();
    // The device answered but did not issue the sale (blocked, refused, or no device answered).
    bool Comandos_Recusados() const { return !statusComandos_.isEmpty(); }
    // The situation of the note's coupon row as stored now (1 issued by the device); none when it
    // cannot be read.
    std::optional<int> Situacao_Gravada();
    // Back in a transaction: the commands' failure as the run shows it, or the coupon the service
    // issued read back ("" or the failure).
    QString Concluir();
    void Encerrar() override;

    // The two commands to the device, each waiting up to kPolls polls: "" when the device took the
    // sale (9000); else the queue's text, or the reply's code, " - " and message.
    void EnviarComandoSAT(QString& status);
    // The note's coupon key, the coupon as last stored or read back.
    const TReg_ChaveNotaTipo& Chave() const { return chave_; }
    const TReg_SATLCT& Registro() const { return registro_; }
    // The extract of the note's coupon, when the service issued it (situation 1); "" printed or
    // nothing to print, else the failure to show.
    QString Imprimir_Extrato();

private:
    TClass_SAT& sat();

    TContextoSAT contexto_;
    std::unique_ptr<TClass_SAT> sat_;
    TReg_ChaveNotaTipo chave_;
    TReg_SATLCT registro_;
    QString statusComandos_;
};

// The failure text of this stage, as the run shows it: the prefix, the status and the abort line.
QString Texto_FalhaSAT(const QString& status);
// The failure of the commands to the device, as the run shows it.
QString Texto_FalhaComandosSAT(const QString& status);
