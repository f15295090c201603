#pragma once
// Free information blocks of sale-side notes: one text per note and kind (vdainf1) and one per item
// and kind (vdainf2), written, loaded by a filter, and the maps between the kinds the program uses
// and the operation numbers stored in vda_operacao.

#include <QDateTime>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/uClass_Base.h"
#include "masterdata/RegistrosNota.h"

namespace MapaLinha {
class Linha;
class ValoresNomeados;
}

// A note block (vdainf1).
struct TReg_VDAINF1 {
    std::int32_t FG = 0;
    std::int32_t Nota = 0;
    std::int32_t Tipo = 0;      // the note's stored type code
    std::int32_t Operacao = 0;  // stored operation number of the kind
    QString Serie;
    QDateTime DataEmissao;
    QString Info;
};

// An item block (vdainf2).
struct TReg_VDAINF2 : TReg_VDAINF1 {
    std::int32_t Produto = 0;
    std::int32_t Sequencia = 0;
};

// The filter of the loaders. Lists are comma-separated integers; the series list holds texts.
struct TFiltro_PBM {
    QString Filiais;
    QString Notas;
    QString Tipos;
    QString Series;
    QString Operacoes;
    std::bitset<8> Programas;  // benefit programmes whose marker an item text must carry
    QString DataInicial;       // dd/mm/yyyy
    QString DataFinal;
    bool UmaLinhaPorNota = false;
    QString Texto;
    bool QualquerPosicao = false;  // vdainf1: the pattern anywhere rather than as a whole item
    int Canal = 1;
    QString Texto2;
};

class TClass_ExportaPBM : public TClass_Base {
public:
    // `aviso` receives the progress of the loaders (total rows, row number), as the window
    // message 1034 does for the creator.
    using Aviso = std::function<void(int, int)>;
    TClass_ExportaPBM(int canal, Aviso aviso = {});
    ~TClass_ExportaPBM() override;

    static void Init_Filtro(TFiltro_PBM& filtro);
    void Set_Filtro_ByCapaVenda(const TReg_CapaVenda& capa, TFiltro_PBM& filtro) const;

    void Carrega_Itens_VdaInf1(const TFiltro_PBM& filtro, QString& status);
    void Carrega_Itens_VdaInf2(const TFiltro_PBM& filtro, QString& status);
    int Get_QtdeItens_VdaInf1() const { return static_cast<int>(lista1_.size()); }
    int Get_QtdeItens_VdaInf2() const { return static_cast<int>(lista2_.size()); }
    void Get_ItemLista_Vda1(int indice, TReg_VDAINF1& bloco, QString& status) const;
    void Get_ItemLista(int indice, TReg_VDAINF2& bloco, QString& status) const;

    void Gravar_RegistroCapaPBM(const TReg_VDAINF1& bloco, bool atualizar, QString& status);
    void Gravar_RegistroDetalhePBM(const TReg_VDAINF2& bloco, QString& status);
    static void Validar_Informacoes(const TReg_VDAINF1& bloco, QString& status);

    static int Get_VDAINF1_NumOperacao_ByTipoDados(int tipo);
    static int Get_VDAINF1_Operacao_ByNumOperacao(int numero);
    static int Get_VDAINF2_NumOperacao_ByTipoDados(int tipo);

    // Raises unless the text is a comma-separated list of integers (blanks allowed around each).
    static void Valida_ListaInteiros(const QString& lista, const QString& nome);
    // The row of a note block (vdainf1) or an item block (vdainf2), the series among its columns
    // when `serie` (the series switch); the sale posting writes its item blocks through it too.
    static MapaLinha::Linha Linha_VDAINF1(const TReg_VDAINF1& bloco, bool serie);
    static MapaLinha::Linha Linha_VDAINF2(const TReg_VDAINF2& bloco, bool serie);

private:
    void carrega(const QString& tabela, const TFiltro_PBM& filtro,
                 const std::function<void(QString&, MapaLinha::ValoresNomeados&)>& proprias,
                 const std::function<void(TReg_VDAINF1&)>& porLinha, QString& status);
    QString condicaoSerie() const;
    void ligaChave(const TReg_VDAINF1& bloco) const;

    Aviso aviso_;
    bool serieNaChave_ = false;
    bool carregou1_ = false;
    bool carregou2_ = false;
    std::vector<TReg_VDAINF1> lista1_;
    std::vector<TReg_VDAINF2> lista2_;
};
