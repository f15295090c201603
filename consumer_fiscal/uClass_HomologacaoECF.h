#pragma once
// The register of the branch's fiscal printers (mapecf), read for the NF-e's referenced fiscal
// coupons and the printer lists of the complementary information. Five columns are kept
// enciphered, each under a seed of its own; a value without its column's seed is taken as stored.

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// Seeds of the string cipher for the enciphered columns of mapecf; the program that writes the
// register uses the same.
inline constexpr std::uint8_t kSementeSerieECF = 53;
inline constexpr std::uint8_t kSementeAutenticacaoECF = 61;
inline constexpr std::uint8_t kSementeSeqImportECF = 67;
inline constexpr std::uint8_t kSementeSomaDiarioECF = 73;
inline constexpr std::uint8_t kSementeTerminalECF = 79;

struct TReg_MAPECF {
    QString SerieECF;
    QString NumSeriePAF;       // read only under host parameter 224
    std::uint8_t TipoECF = 0;  // 1 "ECF-PDV", 2 "ECF-MR", 0 anything else
    QString Marca;
    QString Modelo;
    QString VersaoSB;
    QDate DataSB;  // null when unreadable
    QString HoraSB;
    QString LetraLeituraMF;
    QString CodigoECFNacional;
    std::int32_t NumeroSequencialECF = 0;
    bool Ativa = false;
    QString AutenticacaoSoft;
    std::int32_t SeqImportFile = 0;
    Currency SomaDiario;
    std::int32_t COOUltimoCupomFiscal = 0;
    std::int32_t CROAtual = 0;
    bool DiaAberto = false;
    std::int32_t IdxDriver = 0;
    QString TerminalLiberado;
    std::int32_t PortaCOM = 0;
    std::int32_t Filial = 0;
    QString NumCredenciado;
};

class TClass_HomologacaoECF : public TClass_Base {
public:
    explicit TClass_HomologacaoECF(int canal);
    ~TClass_HomologacaoECF() override;

    // Every row of the register, in the server's order; "<.EOF.>" when there is none.
    void CarregaLista_MAPECF(QString& status);
    // The printer of one serial number (given in plain or enciphered) into the current row.
    void Consultar_MAPECF(const QString& serie, QString& status);
    int Get_QtdeLista_MAPECF() const { return int(lista_.size()); }
    // Row `indice` (0-based) of the loaded list; "Indexador inválido" and a cleared record outside it.
    void Get_ItemLista_MAPECF(int indice, TReg_MAPECF& reg, QString& status) const;
    void Get_Registro_MAPECF(TReg_MAPECF& reg) const { reg = atual_; }

private:
    void lerLinha(TReg_MAPECF& reg) const;

    std::vector<TReg_MAPECF> lista_;
    TReg_MAPECF atual_;
};
