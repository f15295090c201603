#pragma once
// Link between a stock count and the losses note it produced: the count's results arrive as
// scratch rows of parbal; after the note is posted they are deleted and ligbal records which
// count gave which note.

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/HostRecords.h"

// One scratch row: a counted product (object 0) or a counted lot of a product (object 1).
struct TReg_PARBAL {
    QString Colaborador;
    std::int32_t Sequencia = 0;
    std::int32_t IndiceNota = 0;
    std::uint8_t Programa = 0;
    std::uint8_t Objeto = 0;
    QString CodBarra;
    QString Lote;
    std::int32_t Quantidade = 0;
    QString ChaveEstraz;
    QDateTime Fabricacao;  // null for day 0
    QDateTime Vencimento;  // null for day 0
    QString RegMS;
};

struct TReg_LIGBAL {
    std::int32_t BalFG = 0;
    QString Colaborador;
    std::int32_t Sequencia = 0;
    std::int32_t LctFG = 0;
    TOperacaoCompra Operacao = TOperacaoCompra::Compra;
    std::int32_t Nota = 0;
    std::int32_t CodForn = 0;
    QString Serie;
};

class TClass_Balanco : public TClass_Base {
public:
    // Channel 5 is refused with a warning: the instance keeps channel 0 and no row list.
    TClass_Balanco(int canal, const TReg_ParametrosModulo& parametros, void* janela = nullptr);

    // collaborator (10) + sequence (9) + note index (4), each trimmed.
    void DecodificaChavePARBAL(const QString& chave, QString& colaborador, std::int32_t& sequencia,
                               std::int32_t& indiceNota, QString& status) const;
    static void Init_Reg_PARBAL(TReg_PARBAL& registro);
    void CarregarLstPARBAL(const TReg_PARBAL& chave, QString& status);
    int CountLstPARBAL() const;
    void GetLstPARBAL(int indice, TReg_PARBAL& registro, QString& status) const;
    // A negative note index deletes the rows of every note of the count.
    void RemoverItemPARBAL(const TReg_PARBAL& chave, QString& status);
    bool ValidarLIGBAL(const TReg_LIGBAL& registro) const;
    void LancarLIGBAL(const TReg_LIGBAL& registro, QString& status);

private:
    std::optional<TReg_ParametrosModulo> parametros_;
    void* janela_ = nullptr;
    std::optional<QList<TReg_PARBAL>> linhas_;
};
