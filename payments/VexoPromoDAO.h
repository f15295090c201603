#pragma once
// Data access of the promotion service: its configuration and the promoted items of a sale, which a
// customer return marks.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "payments/VexoPromo.h"

class TClass_Venda;
struct TReg_CapaVenda;
struct TReg_ChaveNotaVenda;

class TVexoPromoDAO {
public:
    // Refused on query channel 5, like the sale document object it uses.
    explicit TVexoPromoDAO(int canal);
    ~TVexoPromoDAO();
    TVexoPromoDAO(const TVexoPromoDAO&) = delete;
    TVexoPromoDAO& operator=(const TVexoPromoDAO&) = delete;

    // Nothing when vexopromo_config has no row.
    std::optional<TVexoPromoConfiguracao> Get_Configuracao();
    std::vector<TVexoPromoVendas> LoadItensVenda(const TReg_ChaveNotaVenda& chave);
    void Set_VendaSituacao(const TVexoPromoVendasKey& chave, int situacao);
    void DeleteItensLucratividade(const TReg_ChaveNotaVenda& chave);
    // Marks every promoted row of the returned sale by the first returned item (in list order)
    // that was promoted: `sequencias` holds the sale sequences of the returned items, ",".
    void RetornoCliente(const TReg_CapaVenda& capa, const QString& sequencias, int quantidadeItens);

    // The built-in service user, taken when the configuration names none.
    static const QString kUsuarioPadrao;

private:
    TVexoPromoConfiguracao TableToConfig();
    TVexoPromoVendas TableToVendas();
    template <typename F>
    decltype(auto) Protege(const char* metodo, F&& corpo);

    int canal_;
    QString sql_;
    std::unique_ptr<TClass_Venda> venda_;
};
