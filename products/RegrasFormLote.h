#pragma once
// The lot split: divides the quantity of one item line among lots of a lot-controlled product.
// `RegrasFormLote` holds the working list and every check, without a window; the dialog that
// shows it (`TfForm_Lote`, products/ui/uClass_FormLote.h) forwards the keys.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TClass_Produto;
class TClass_TipoProduto;

struct TReg_Param_FormLote {
    QString Descricao;
    QDateTime DataReferencia;
    QDateTime VencimentoInformado;
    std::int32_t Quantidade = 0;  // -1 disables the final sum check
    bool PermiteGravar = false;
    bool MostraDiferenca = false;
    bool PermiteNegativo = false;
    QString CodProduto;
    std::int32_t MesesAviso = 0;  // filled by the dialog
    QString Programa;
    bool ExigeRegMS = false;
    bool IncrementaAoEscolher = false;
    QString RegMS_NFe;
};

struct TReg_Item_FormLote {
    QString Lote;
    QDate Fabricacao;  // null when not given
    QDate Vencimento;
    std::int32_t Quantidade = 0;
    QString RegMS;
};

struct TReg_Lote_FormLote {
    std::int32_t Posicao = 0;
    QString Lote;
    QDate Fabricacao;
    QDate Vencimento;
    std::int32_t Quantidade = 0;
    QString RegMS;
};

// Where a refused entry sends the focus back to.
enum class CampoFormLote { Nenhum, Quantidade, Lote, Fabricacao, Vencimento, RegMS };

struct ResultadoEntrada {
    QString status;
    CampoFormLote campo = CampoFormLote::Nenhum;
};

class RegrasFormLote {
public:
    RegrasFormLote(const TReg_Param_FormLote& param, bool verificaValidade);
    ~RegrasFormLote();

    const TReg_Param_FormLote& Param() const { return param_; }
    const std::vector<TReg_Item_FormLote>& Lotes() const { return lotes_; }
    void SetHoje(const QDate& hoje) { hoje_ = hoje; }
    QDate Hoje() const { return hoje_; }

    bool SomenteValidacao() const { return param_.Programa == QLatin1String("WYN430"); }
    bool SomenteEdicao() const;
    bool Incrementa() const;
    bool Salvar = false;
    bool Alterado = false;

    static QString Valida_Lote(const QString& lote);
    // A "mm/yyyy" text as the first day of that month (null when it is no date), and back.
    static QDate PrimeiroDoMes(const QString& mesAno);
    static QString MesAno(const QDate& d);
    void AddLoteToForm(const QString& lote, std::int32_t quantidade, QString regMS, QString& status,
                       bool permiteZero, bool novaLista, const QDate& vencimento, const QDate& fabricacao);
    void Remover(int indice);
    std::int32_t Soma() const;
    // "Sobrando N", "Falta N" or "OK".
    QString TextoDiferenca() const;

    // The entry row's checks before the lot is added (manufacture, expiry, default lot). The
    // question about a missing manufacture date is asked here.
    ResultadoEntrada ValidaDatas(const QString& lote, const QString& fabricacao, const QString& vencimento,
                                 QDate& dtFabricacao, QDate& dtVencimento) const;
    QString VerificaValidade_NewLote(const QDate& vencimento);
    bool VencimentoLote_MenorQue_SeisMeses(const QDate& vencimento, int& meses);
    int get_QtdeMesesVcto();
    static int DiasNoMes(const QDate& data);
    bool DeletaLotesZerados();
    void Validate_Desdobramento(std::vector<TReg_Lote_FormLote>& lista, QString& status,
                                const TReg_Item_FormLote& linha);
    QString RegMS(const QString& lote);

private:
    TReg_Param_FormLote param_;
    bool verifica_;
    QDate hoje_;
    std::vector<TReg_Item_FormLote> lotes_;
    std::unique_ptr<TClass_Produto> produto_;
    std::unique_ptr<TClass_TipoProduto> tipo_;
    bool mesesLidos_ = false;
};
