#pragma once
// The values of an engine reply, shared by the NF-e and NFC-e drivers. Every value of a successful
// answer must read (a number or date-time that does not, absent ones included, raises the
// conversion error); an answer that reports an error fills what it brings and leaves out what it
// lacks, so that the engine's reason reaches the user.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "fiscal/NFeRegistros.h"
#include "fiscal/UtilNFe.h"
#include "framework/UtilDLL_Texto.h"

class LeitorRespostaNFe {
public:
    explicit LeitorRespostaNFe(const QStringList& lista)
        : lista_(lista), erro_(!Get_ValorComando(kCNFe_Retorno, lista).isEmpty()) {}
    void texto(const char* chave, QString& destino) const {
        if (tem(chave)) destino = valor(chave).left(255);
    }
    template <typename T>
    void inteiro(const char* chave, T& destino) const {
        if (tem(chave)) destino = static_cast<T>(Ler_InteiroNFe(valor(chave)));
    }
    void dataHora(const char* chave, QDateTime& destino) const {
        if (tem(chave)) destino = Ler_DataHoraNFe(valor(chave));
    }
    void sefaz(TReg_RetornoSEFAZ& reg) const {
        inteiro("CNFe_Ambiente", reg.Ambiente);
        texto("CNFe_VersaoAplicativo", reg.VersaoAplicativo);
        inteiro("CNFe_CodigoStatus", reg.CodigoStatus);
        texto("CNFe_Motivo", reg.Motivo);
        inteiro("CNFe_UF", reg.UF);
    }
    // A transmission's reply (the NFC-e engine also names the note).
    void envio(TReg_RetornoEnvio& reg) const {
        sefaz(reg);
        inteiro("CNFe_CodigoMensagem", reg.CodigoMensagem);
        texto("CNFe_Mensagem", reg.Mensagem);
        texto("CNFe_Recibo", reg.Recibo);
        texto("CNFe_Protocolo", reg.Protocolo);
        if (Tem_CampoComando(QStringLiteral("CNFe_ChaveNFe"), lista_)) texto("CNFe_ChaveNFe", reg.ChaveNFe);
        if (Tem_CampoComando(QStringLiteral("CNFe_ProtocoloOutroDocumento"), lista_))
            texto("CNFe_ProtocoloOutroDocumento", reg.ProtocoloOutroDocumento);
    }

private:
    bool tem(const char* chave) const { return !erro_ || Tem_CampoComando(QLatin1String(chave), lista_); }
    QString valor(const char* chave) const { return Get_ValorComando(QLatin1String(chave), lista_); }
    const QStringList& lista_;
    bool erro_;
};
