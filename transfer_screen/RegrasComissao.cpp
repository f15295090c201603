#include "transfer_screen/RegrasComissao.h"

#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "framework/GenericException.h"
#include "masterdata/uClass_Vendedor.h"

namespace RegrasComissao {

namespace {

Currency cem() {
    return Currency::fromInteger(100);
}

// The rate of the seller's commission table for the item.
Currency taxa(const TItemComissao& item, int tabela, bool comissaoPromocao) {
    switch (tabela) {
        case 0:
            return isOperacaoComComissao(comissaoPromocao, item.TipoVenda) ? item.Taxas[0] : item.TaxaGeral;
        case 1:
        case 2:
            return item.Taxas[static_cast<size_t>(tabela)];
        default:
            return item.Taxas[3];
    }
}

// Commission of a return not based on a sale, reduced by the item's discount.
QString semVenda(TClass_Vendedor& vendedor, TItemComissao& item, const TContextoComissao& contexto) {
    if (!vendedor.Ganha_ComissaoTp(item.TipoProduto)) return QString();
    TReg_CARVEN registro;
    vendedor.Get_Registro(registro);
    const Currency bruto = item.ValorUnitario * static_cast<std::int64_t>(item.Quantidade);
    const Currency liquido = bruto - bruto * item.Desconto / cem();
    Currency comissao = liquido * taxa(item, registro.TipoComissao, contexto.ComissaoPromocao) / cem();
    if (comissao > Currency() && item.Desconto > Currency()) {
        QString regra, status;
        vendedor.Get_RegraByTipo(registro.Codigo, item.TipoProduto, regra, status);
        const bool aplica = item.TipoVenda != 0 && item.TipoVenda != 14 && item.TipoVenda != 15 &&
                            item.TipoVenda != 23 && item.TipoVenda != 24 && !contexto.VendedorTelaIsento;
        if (status.isEmpty() && aplica) {
            const TReducao r = Get_Regra_ReducaoComissao(regra, item.Desconto);
            comissao -= comissao * r.Reducao / cem();
            item.Mensagem = r.Mensagem;
        }
    }
    item.Comissao1 = item.Comissao2 = comissao;
    return QString();
}

// Reads a seller with its commission product types: the item's own (1-999) or the screen's.
QString lerVendedor(int codigoItem, const TContextoComissao& contexto, TClass_Vendedor& vendedor) {
    const QString codigo =
        codigoItem >= 1 && codigoItem <= 999 ? QString::number(codigoItem) : contexto.VendedorTela;
    QString status;
    vendedor.Consultar(codigo, true, QStringLiteral("CÓDIGO DO VENDEDOR"), status);
    if (!status.isEmpty()) return QStringLiteral("Erro consultando vendedor \"%1\": %2").arg(codigo, status);
    vendedor.Carregar_Lista_TP_Comissao(status);
    if (!status.isEmpty())
        return QStringLiteral("Erro consultando comissões por TP para o vendedor \"%1\": %2")
            .arg(codigo, status);
    return QString();
}

}  // namespace

int Get_VendedorNota(int vendedorTela, const std::vector<int>& vendedoresItens) {
    int candidato = 0;
    for (int v : vendedoresItens) {
        if (v <= 0) continue;
        if (candidato == 0)
            candidato = v;
        else if (v != candidato)
            return 990;
    }
    return candidato > 0 ? candidato : vendedorTela;
}

bool Has_VendedoresDiferentes(const QString& textoVendedor, const std::vector<int>& vendedoresItens) {
    int vendedor = 0;
    for (int v : vendedoresItens) {
        if (v <= 0) continue;
        if (vendedor != 0 && v != vendedor) return true;
        vendedor = v;
    }
    if (textoVendedor.trimmed().isEmpty() || vendedor == 0) return false;
    return textoVendedor.trimmed() != QString::number(vendedor);
}

TReducao Get_Regra_ReducaoComissao(const QString& regra, Currency desconto) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Get_Regra_ReducaoComissao "), [&] {
        TReducao r;
        for (int i = 0; i < regra.size(); i += 12) {
            const QString entrada = regra.mid(i, 12);
            if (entrada.trimmed().size() != 12) break;
            const TReducaoComissao faixa = TClass_Vendedor::Decode_ReducaoComissao(entrada);
            if (faixa.Inicial <= desconto && desconto <= faixa.Final) {
                r.Reducao = faixa.Reducao;
                r.Mensagem = entrada;
            }
        }
        return r;
    });
}

bool isOperacaoComComissao(bool comissaoPromocao, int tipoVenda) {
    return comissaoPromocao && (tipoVenda == 14 || tipoVenda == 23);
}

OrigemComissao Origem_DaVenda(TClass_Venda& venda, const TReg_ChaveNotaTipo& chave) {
    return [&venda, chave](const TItemComissao& item) {
        TComissaoOrigem r;
        QString reducao;
        venda.Get_Valor_Comissao(chave, item.SeqOrigem, r.Status, true, 60, reducao, r.Valor2, r.Valor1);
        return r;
    };
}

QString Calcular_Comissao_Item(TClass_Vendedor& vendedor, TItemComissao& item,
                               const TContextoComissao& contexto, const OrigemComissao& origem) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Calcular_Comissao_Item "), [&] {
        if (contexto.ModoRetorno) return QString();
        item.Mensagem.clear();
        item.Calculada = false;
        item.Comissao1 = item.Comissao2 = Currency();
        if (contexto.Operacao != OperacoesNota::RetornoCliente) return QString();
        if (!contexto.RetornoSemVenda) {
            const TComissaoOrigem o =
                origem ? origem(item) : TComissaoOrigem{QStringLiteral("<.EOF.>"), {}, {}};
            // Only a missing origin line means no commission; a failing read stops the posting.
            if (!o.Status.isEmpty() && o.Status != QLatin1String("<.EOF.>")) return o.Status;
            const auto vezes = static_cast<std::int64_t>(item.Quantidade);
            if (o.Valor1 > Currency()) item.Comissao1 = o.Valor1 * vezes;
            if (o.Valor2 > Currency()) item.Comissao2 = o.Valor2 * vezes;
            item.Calculada = o.Valor1 > Currency();
            return QString();
        }
        const QString status = semVenda(vendedor, item, contexto);
        if (!status.isEmpty()) return status;
        item.Calculada = true;
        const Currency minimo = Currency::fromRaw(100);
        for (Currency* c : {&item.Comissao1, &item.Comissao2})
            if (*c > Currency() && *c < minimo) *c = minimo;
        return QString();
    });
}

QString Calcular_Comissao(std::vector<TItemComissao>& itens, TClass_Vendedor& vendedorTela,
                          const TContextoComissao& contexto, const OrigemComissao& origem,
                          TTotaisComissao& totais, int canal) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Calcular_Comissao "), [&] {
        totais = TTotaisComissao();
        if (contexto.Operacao != OperacoesNota::RetornoCliente || itens.empty()) return QString();
        std::vector<int> vendedores;
        for (const TItemComissao& i : itens) vendedores.push_back(i.Vendedor);
        const bool diferentes = Has_VendedoresDiferentes(contexto.VendedorTela, vendedores);
        std::unique_ptr<TClass_Vendedor> porItem;
        if (diferentes) porItem = std::make_unique<TClass_Vendedor>(canal);
        bool carregado = false;
        for (TItemComissao& item : itens) {
            const auto vezes = static_cast<std::int64_t>(item.Quantidade);
            totais.TotalPreco += item.Preco * vezes;
            totais.TotalPreco2 += item.Preco2 * vezes;
            TClass_Vendedor& vendedor = diferentes ? *porItem : vendedorTela;
            if (diferentes || !carregado) {
                const QString status = lerVendedor(diferentes ? item.Vendedor : 0, contexto, vendedor);
                if (!status.isEmpty()) return status;
                carregado = true;
            }
            const QString status = Calcular_Comissao_Item(vendedor, item, contexto, origem);
            if (!status.isEmpty())
                return QStringLiteral("Erro calculando comissão do item \"%1\": %2").arg(item.Texto, status);
            totais.Comissao += item.Comissao1;
        }
        return QString();
    });
}

}  // namespace RegrasComissao
