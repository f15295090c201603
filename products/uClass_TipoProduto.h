#pragma once
// Product types (esttdp) with their per-branch parameters (tdppar).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Class_BinTree.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// The key of a type: its code, or a code written as text (bound in the code's place when the code
// is 0 and the text is not empty).
struct TKey_ESTTDP {
    Currency Codigo;
    QString Texto;
    // The value bound for tdp_tipo_produto.
    QString Valor() const;
};

// A type as `Consultar` gives it (the branch switches from tdppar) or as a loaded list row (the
// type's own switches, replaced by the branch row's when there is one).
struct TReg_ESTTDP {
    Currency Tipo;
    std::int32_t Filial = 0;
    QString Descricao;  // the type's name
    std::uint8_t GrupoPrincipal = 0;
    bool ExigirMS = false;  // the type's own switch
    std::int32_t Situacao = 0;
    Currency MargemLucroPos, MargemLucroNeg, MargemLucroNeu, MargemLucroOut;
    Currency PercComissao, PercComissaoNv2, PercComissaoNv3, PercComissaoNv4;
    Currency PercComissaoPromTabl, PercComissaoNv2PromTabl, PercComissaoNv3PromTabl, PercComissaoNv4PromTabl;
    QString Associadas;
    QString FornUpdPrecos;
    bool NaoUpdPrecosFornsSemPE = false;
    bool CasasDecimais = false;
    bool ExigirReceituario = false;
    std::uint8_t TipoReceita = 0;
    std::int32_t ValidadeReceita = 0;
    std::uint8_t IdTipoSNGPC = 0;
    bool Medicamento = false;
    // Switches of the branch.
    bool AlterarPrecoVenda = false;
    bool LiberarDesctoBalcao = false;
    bool EmitirEtiquetas = false;
    bool PromChequePre = false;
    bool SistemaFidelidade = false;
    bool PromTele = false;
    bool AlterarDescricao = false;
    bool AlterarPrecoBaixo = false;
    bool BloqTodosDescontos = false;
    bool ControlarLotes = false;
    bool ExigirMSFilial = false;
    std::int32_t AvisarVctoMesesEntrada = 0;
};

// Range of `Carrega_ListaTDP`; lot mode 0 keeps the types with lot control, 1 those without, any
// other value all.
struct TIntervalo_TDP {
    Currency Inicial;
    Currency Final;
    std::uint8_t ModoLote = 2;
};

class TClass_TipoProduto : public TClass_Base {
public:
    explicit TClass_TipoProduto(int canal);
    ~TClass_TipoProduto() override;

    // Inactive types (tdp_situacao 1) only with the flag; the same type and branch asked again
    // are answered from the current record.
    void Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos);
    // The same by a key; a code given as text that is not a number fails with the host's message.
    void Consultar(std::int32_t filial, const TKey_ESTTDP& chave, QString& status, bool incluiInativos);
    // Clears the current record (code -1) and forgets the last type and branch asked for.
    void Init_Registro();
    // Frees the loaded list and, unless `somenteLiberar`, starts a new empty one.
    void Free_CreatePtr(bool somenteLiberar);
    void Get_Registro(TReg_ESTTDP& registro) const { registro = registro_; }

    // Type codes ("0.00") of the main groups of the set (bit n for group n, 0 to 18).
    void Get_Lista_Tipos(std::uint32_t grupos, QStringList& lista, QString& status);
    // Of one main group, or of the groups of `gruposTexto` ("1,3") when given; `grupoAux` (-1 for
    // none) adds a second group.
    void Get_Lista_Tipos(std::uint8_t grupo, QStringList& lista, QString& status, const QString& gruposTexto,
                         int grupoAux);
    // Types with lot control, when host parameter 172 is on or `ignorarChave`; `codigos` is a list
    // ("1.00,2.00") or a range of two codes joined by "$".
    void Get_Lista_TiposControleLote(QStringList& lista, bool ignorarChave, QString& status,
                                     const QString& codigos, bool tabelaFilial, bool somenteEstaFilial);

    // The types of a code range with the switches of a branch (or of the branches in `filiais`,
    // "1,2"), kept for Get_Lista and Verifica_GrupoPrincipal.
    void Carrega_ListaTDP(std::int32_t filial, const TIntervalo_TDP& intervalo, QString& status,
                          const QString& filiais = QString());
    void Get_Lista(int indice, TReg_ESTTDP& registro, QString& status) const;
    int Get_QtdeLista() const { return lista_ ? static_cast<int>(lista_->size()) : 0; }
    // Kind 0: not of main group 15 or 16; 1: of group 15; 2: of group 16; 3 (or a type not loaded):
    // true.
    bool Verifica_GrupoPrincipal(Currency tipo, int tipoVerificacao);

private:
    void loadDataParametros(std::int32_t filial, const QString& tipo);
    void Le_Registro_ESTTDP(int canal, TReg_ESTTDP& registro) const;
    void Carrega_IndiceFiliais(TClass_BinTree& indice, std::int32_t filial, const TIntervalo_TDP& intervalo,
                               const QString& filiais);
    static void Aplica_Filial(const TClass_BinTree& indice, const TRegistroTree_Items& linha, TReg_ESTTDP& r);
    void Lista_Codigos(QStringList& lista, QString& status);

    TReg_ESTTDP registro_;
    QString chaveAnterior_;  // bound value of the last type asked for
    bool carregado_ = false;
    bool inativosConsultados_ = false;
    QString statusAnterior_;
    std::unique_ptr<std::vector<TReg_ESTTDP>> lista_;
    bool colCasasDecimaisFilial_ = false;
    bool colExigirReceituario_ = false;
    bool colMedicamento_ = false;
};
