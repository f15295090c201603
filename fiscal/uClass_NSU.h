#pragma once
// NSU numbering of the notes of branches in "SC": the next unique sequential number of a branch,
// the row that records the number given to a note (nsuseq), and the give-back of the counter after
// a posting that took its number in a transaction of its own and then failed. The counter is the
// branch's seq_nsu in scfseq, or its series of kind NSU when the series are part of the key
// (host parameter 198).

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

#include "framework/uClass_Base.h"

class TClass_Filial;

// One nsuseq row.
struct TReg_NSUSEQ {
    std::int32_t Filial = 0;
    std::int64_t NSU = 0;
    std::int32_t Reinicio = 0;
    std::uint8_t BaseOperacao = 0;  // 0 sale side, 1 purchase side, 2 transfer side
    std::int32_t TipoNota = 0;      // stored type code
    std::int32_t Nota = 0;
    QString Serie;
    std::int32_t Fornecedor = 0;
    QDate DataEmissao;
    QString HoraEmissao;
    QString Obs;
};

class TClass_NSU : public TClass_Base {
public:
    static constexpr std::int64_t kMaiorNSU = 9999999999LL;

    explicit TClass_NSU(int canal);
    ~TClass_NSU() override;

    // Takes the branch's next free NSU and stores the one after it. Without `transacaoPropria` the
    // caller's transaction holds the counter and its rollback undoes it.
    std::int64_t Get_Sequencia_NSU_Lancar(std::int32_t filial, bool transacaoPropria);
    // True when the last number was taken in a transaction of its own: a failed posting has to give
    // it back.
    bool isSequenciaObtida() const { return transacaoPropria_; }
    // Moves the branch's counter back by 15 (never below 1); "" or the series' failure.
    void Rollback_Sequencia_NSU_Lancar(std::int32_t filial, bool transacaoPropria, QString& status);
    void Validar(const TReg_NSUSEQ& registro, QString& status) const;
    // Validates and inserts the row under the restart counter of the last number taken.
    void Inserir(const TReg_NSUSEQ& registro, QString& status);
    const TReg_NSUSEQ& Ultimo() const { return ultimo_; }

private:
    std::int64_t Ler_Contador(std::int32_t filial, bool& existe);
    QString Gravar_Contador(std::int32_t filial, std::int64_t valor, bool existe);
    std::int32_t Ler_Reinicio();
    bool NSU_Usado(std::int32_t filial, std::int64_t nsu, std::int32_t reinicio);

    bool porSerie_ = false;
    std::int32_t reinicio_ = 0;
    bool transacaoPropria_ = false;
    TReg_NSUSEQ ultimo_;
    std::unique_ptr<TClass_Filial> filial_;
};
