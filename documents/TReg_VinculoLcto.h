#pragma once
// One link of a note to a document it refers to (a vinclct row): the note's key, the link type and
// sequence, and the linked note with its issue date, model, coupon and access key. The screen
// gathers links before posting and the fiscal subsystem writes and reads them.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

struct TReg_VinculoLcto {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;  // stored type code
    std::int32_t Fornecedor = 0;
    QString Serie;
    std::uint8_t BaseOperacao = 0;  // 0 sale side, 1 purchase side, 2 transfer side
    std::uint8_t TipoVinculo = 0;   // 0 to 6
    std::int32_t SeqVinculo = 0;
    std::int32_t VincFG = 0;
    std::int32_t VincNota = 0;
    std::int32_t VincTipo = 0;
    std::int32_t VincFornecedor = 0;
    QString VincSerie;
    std::uint8_t VincBaseOperacao = 0;
    QDateTime VincDataEmissao;
    std::int32_t VincIdModelo = 0;
    QString SerieECF;
    std::int32_t COO = 0;
    bool EmissaoPropria = false;
    bool Operacao = false;
    QString VincChaveNFe;
};

// The same link as a heap object, where links are kept in an object list: a new one is of link type
// 1 and dated now.
class Object_TReg_VinculoLcto : public TReg_VinculoLcto {
public:
    Object_TReg_VinculoLcto() {
        TipoVinculo = 1;
        VincDataEmissao = QDateTime::currentDateTime();
    }
    std::unique_ptr<Object_TReg_VinculoLcto> Clone() const {
        return std::make_unique<Object_TReg_VinculoLcto>(*this);
    }
};
