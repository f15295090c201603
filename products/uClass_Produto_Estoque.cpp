// Stock posting of one item: ledger rows by lot and piece, the branch stock with its costs, the
// monthly balance of the operation, and the table of stock operations.

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/BlocoChaves.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/TextoDecimal.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "products/uClass_MD5RecordsPAF.h"
#include "products/uClass_Produto.h"

namespace {

// Writes the number at p as Alinha_Str(QString::number(n), largura, false) gives it (zeros on the
// left, cut to its first characters), without its passes: every ledger row's key is made of four.
// The position after it.
char16_t* alinhado(char16_t* p, std::int32_t n, int largura) {
    char16_t texto[TextoDecimal::espaco(0)];
    const int k = static_cast<int>(TextoDecimal::escreve(texto, n, false, 0) - texto);
    for (int i = k; i < largura; ++i) *p++ = u'0';
    return std::copy_n(texto, std::min(k, largura), p);
}

const std::array<const char*, OperacaoEstoque::kQtdeOperacoes> kNomesOperacao = {
    "Venda",
    "Compra",
    "Transferencia",
    "Cancelamento Entrada",
    "Cancelamento Saida",
    "Alteração Manual Saida",
    "Alteração Manual Entrada",
    "Devolução a Vista",
    "Ajuste Saida",
    "Ajuste Entrada",
    "Devolução Mercadorias",
    "Manipulação",
    "Cancelamento Transferencia",
    "Perdas",
    "Premiação Fidelidade",
    "Uso Interno",
    "Entrada Bonificação",
    "Requisição",
    "Cancelamento Devolução Mercadorias",
    "Cancelamento Perdas e Vencimento",
    "Cancelamento Uso Interno",
    "Cancelamento Bonificação",
    "Cancelamento Requisição",
    "Cancelamento Outras Entradas",
    "Cancelamento Fidelidade",
    "Cancelamento Outras Saidas",
};

const QString kOperacaoIndefinida = QStringLiteral("Operação de estoque não definida");
const Currency kNaoInformado = Currency::fromInteger(-1);

struct EntradaLote {
    QString lote;
    std::int32_t quantidade = 0;
};

// Nearest whole number, halves to the even neighbour.
std::int64_t arredonda(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// The largest piece of the remaining quantity that one ledger row holds.
std::int32_t Dividir_QtdeRazao(std::int32_t restante, double cmvUnitario) {
    std::int32_t peca = std::min<std::int32_t>(restante, 99999);
    while (peca > 1 && peca * cmvUnitario > 999999.99) --peca;
    return peca;
}

// Pieces of the average-cost rule in raw ten-thousandths.
struct BaseCusto {
    std::int64_t estoqueValor = 0;  // W
    std::int64_t entrada = 0;       // E
    std::int32_t estoque = 0;       // S
};

// The audit rows made before a failure stay written, as when each was written at once, unless the
// transaction is gone; a failure to write them leaves the first failure to be reported.
void gravaAuditoriaAposFalha(TLote_Log& auditoria, const std::exception& e) {
    if (auditoria.Vazio() || isTransacaoPerdida(e) || isConflitoBloqueio(e)) return;
    try {
        auditoria.Gravar();
    } catch (const std::exception&) {
    }
}

}  // namespace

int TClass_Produto::Get_NumOperacao(std::uint8_t operacao) {
    if (operacao >= OperacaoEstoque::kQtdeOperacoes) throw Exception(kOperacaoIndefinida);
    return operacao + 1;
}

void TClass_Produto::Get_NomeOperacao(std::uint8_t operacao, QString& nome) {
    // Made once: every stock posting names its operation in its audit row.
    static const std::array<QString, OperacaoEstoque::kQtdeOperacoes> nomes = [] {
        std::array<QString, OperacaoEstoque::kQtdeOperacoes> t;
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = QString::fromUtf8(kNomesOperacao[i]);
        return t;
    }();
    nome = operacao < OperacaoEstoque::kQtdeOperacoes ? nomes[operacao] : kOperacaoIndefinida;
}

void TClass_Produto::SetValores_CustoMedio(const TReg_CustoMedio& valores, QString& status) {
    custoMedio_ = valores;
    status.clear();
}

QString TClass_Produto::Chave_Curta(std::int32_t seqItem) {
    // A key made of the clock (minute, second, millisecond) was this process's alone only: a
    // terminal writing many rows ran ahead of the clock into the keys another terminal was about to
    // make, and both met there on the same product. Numbers of a block this terminal drew cannot
    // meet another's; five digits of the block come round again every 100,000 blocks (some 100
    // million rows).
    static TBlocoChaves chaves;
    const TBlocoChaves::Chave k = chaves.Proxima(Canal());
    char16_t chave[10];
    char16_t* p = alinhado(chave, seqItem, 2);
    p = alinhado(p, static_cast<std::int32_t>(k.bloco % 100000), 5);
    p = alinhado(p, k.numero, 3);
    return QString(reinterpret_cast<const QChar*>(chave), p - chave);
}

TResultadoCusto TClass_Produto::Calcular_Custos(std::int32_t q, const TReg_ESTRAZ& r) {
    const TReg_CustoMedio& v = custoMedio_;
    const std::int32_t s = std::max(v.QtdeEstoque, 0);
    const std::int64_t n =
        (v.TotalNota + v.NotaValor1 - v.NotaValor2 - v.NotaValor3 - v.NotaValor4 - v.NotaValor5).raw();
    const std::int64_t e0 = (v.ValorUnitario - v.DeducaoUnitaria).raw() * q;
    const auto parte = [&](Currency notaValor) -> std::int64_t {
        if (n == 0 || notaValor <= Currency()) return 0;
        return arredonda(static_cast<long double>(e0) * notaValor.raw() / n);
    };
    const auto entrada = [&](bool contabil) {
        std::int64_t e = e0;
        e -= v.ItemValor1 != kNaoInformado ? v.ItemValor1.raw() : parte(v.NotaValor1);
        e += v.ItemValor2 != kNaoInformado ? v.ItemValor2.raw() : parte(v.NotaValor2);
        if (contabil) e -= v.DeducaoContabil1.raw() + v.DeducaoContabil2.raw();
        e += v.ItemValor3 != kNaoInformado ? v.ItemValor3.raw() : parte(v.NotaValor3);
        e += v.ChaveTipo4 != kNaoInformado ? (v.Tipo4Parte1 + v.Tipo4Parte2 + v.Tipo4Parte3).raw()
                                           : parte(v.NotaValor4);
        e += v.ItemValor5 != kNaoInformado ? v.ItemValor5.raw() : parte(v.NotaValor5);
        e -= v.ItemValor6 != kNaoInformado ? v.ItemValor6.raw() : parte(v.NotaValor6);
        if (r.Operacao == OperacaoEstoque::DevolucaoVista) e = v.ValorUnitario.raw();
        return e;
    };
    const auto media = [&](double atual, std::int64_t e) {
        const double w = static_cast<double>(arredonda(s * atual * 10000.0));
        if (r.Operacao == OperacaoEstoque::CancelamentoEntrada ||
            r.Operacao == OperacaoEstoque::DevolucaoMercadorias) {
            const std::int32_t d = s - q;
            return d == 0 ? 0.0 : (w - e) / d / 10000.0;
        }
        return (w + e) / (q + s) / 10000.0;
    };

    TResultadoCusto res;
    bool mantem = false;
    std::int64_t eMedio = entrada(false);
    if (r.Operacao == OperacaoEstoque::EntradaBonificacao) {
        const QString fornecedor = r.Sinal == 1 ? r.CliForn : QStringLiteral("0");
        const bool cfopGrupo = v.CFOP == 1910 || v.CFOP == 2910 || r.NatOper == 1910 || r.NatOper == 2910;
        if (v.Atualizar != 0 && cfopGrupo && ValidaFornBonificacao(fornecedor)) {
            res.CustoMedio = std::nearbyint(v.CustoMedioAtual * 10000.0) / 10000.0;
            mantem = true;
        } else {
            eMedio = 0;
        }
    }
    if (!mantem) res.CustoMedio = std::max(0.0, media(v.CustoMedioAtual, eMedio));
    const std::int64_t eContabil = entrada(true);
    res.CustoMedioContabil = media(v.CustoMedioContabilAtual, eContabil);
    res.CustoContabilUnit =
        Currency::fromDbText(Currency::fromRaw(q == 0 ? 0 : arredonda(double(eContabil) / q)).toString(2));
    return res;
}

QString TClass_Produto::Chave_Razao(const TReg_ESTRAZ& r, std::int32_t seqItem) {
    const QString chave = Chave_Curta(seqItem);
    if (!chaveLonga_) return chave;
    return Alinha_Str(QString::number(r.FG), 4, false) + Alinha_Str(QString::number(r.Codigo), 6, false) +
           r.Data.date().toString(QStringLiteral("ddMMyy")) + Alinha_Str(Filtra_Numeros(r.Hora), 9, false) +
           chave;
}

void TClass_Produto::Grava_Razao_ChaveLivre(const TReg_ESTRAZ& r, std::int32_t seqItem, const QString& lote,
                                            std::int32_t peca) {
    // Keys of this program do not meet; rows keyed by the clock (other programs of the chain, or
    // before the key blocks) may hold one now and then, and each try moves on by one number.
    constexpr int kTentativas = 20;
    for (int tentativa = 1;; ++tentativa) {
        try {
            Grava_Razao(r, Chave_Razao(r, seqItem), lote, peca);
            return;
        } catch (const Exception& e) {
            if (Get_Tipo_Erro_BD(e) != 3 || tentativa >= kTentativas) throw;
        }
    }
}

MapaLinha::Linha TClass_Produto::Linha_Razao(const TReg_ESTRAZ& r, const QString& chave, const QString& lote,
                                             std::int32_t peca, bool comSerie) {
    MapaLinha::Linha l(QStringLiteral("estraz"));
    l.inteiro(QStringLiteral("RAZ_FG"), QStringLiteral("FG"), r.FG)
        .inteiro(QStringLiteral("RAZ_CODIGO"), QStringLiteral("CODIGO"), r.Codigo)
        .data(QStringLiteral("RAZ_DATA"), QStringLiteral("DATA"), r.Data.date())
        .texto(QStringLiteral("RAZ_HORA"), QStringLiteral("HORA"), r.Hora)
        .texto(QStringLiteral("RAZ_SEQ"), QStringLiteral("SEQ"), chave)
        .texto(QStringLiteral("RAZ_DOCUMENTO"), QStringLiteral("DOC"), r.Documento)
        .inteiro(QStringLiteral("RAZ_OPERACAO"), QStringLiteral("OPER"), Get_NumOperacao(r.Operacao))
        .inteiro(QStringLiteral("RAZ_NAT_OPER"), QStringLiteral("NAT_OPER"), r.NatOper)
        .inteiro(QStringLiteral("RAZ_VENDEDOR"), QStringLiteral("VEND"), r.Vendedor)
        .texto(QStringLiteral("RAZ_CLI_FORN"), QStringLiteral("CLI_FOR"), r.CliForn)
        .decimal(QStringLiteral("RAZ_VLR_UNIT"), QStringLiteral("VLR"), r.VlrUnit)
        .inteiro(QStringLiteral("RAZ_QUANTIDADE"), QStringLiteral("QTDE"), peca)
        .texto(QStringLiteral("RAZ_USUARIO"), QStringLiteral("USUARIO"), ParametrosHost::UsuarioLogado())
        .inteiro(QStringLiteral("RAZ_SINAL"), QStringLiteral("SINAL"), r.Sinal == 0 ? 2 : 1)
        .texto(QStringLiteral("RAZ_LOTE"), QStringLiteral("LOTE"), lote.left(13))
        .decimal(QStringLiteral("RAZ_CMV"), QStringLiteral("CMV"), Currency::fromDouble(peca * r.CMV));
    if (comSerie) l.texto(QStringLiteral("RAZ_SERIE"), QStringLiteral("SERIE"), r.Serie);
    return l;
}

void TClass_Produto::Grava_Razao(const TReg_ESTRAZ& r, const QString& chave, const QString& lote,
                                 std::int32_t peca) {
    const int c = Canal();
    const bool comSerie = ParametrosHost::SerieNaChave();
    const MapaLinha::Linha l = Linha_Razao(r, chave, lote, peca, comSerie);
    // One ledger statement per process and series setting: a posting writes a row per lot and piece.
    static QString textos[2];
    l.insere(c, textos[comSerie ? 1 : 0]);
    if (r.CMVContabil > 0) {
        try {
            MapaLinha::Linha(QStringLiteral("estraz2"))
                .texto("raz_seq", "seq", chave)
                .decimal("raz_cmv_contabil", "cmv_contabil", QString::number(r.CMVContabil, 'g', 15))
                .insere(c);
        } catch (const Exception& e) {
            // The book-cost key is the sequence alone (another product may hold it): the ledger row
            // just written goes too, so that the next key writes both.
            if (Get_Tipo_Erro_BD(e) != 3) throw;
            Envia_SQL(
                QStringLiteral("delete from estraz where raz_fg=:fg and raz_codigo=:codigo and "
                               "raz_data=:data and raz_hora=:hora and raz_seq=:seq"));
            MapaLinha::Valores razao(c);
            razao.inteiro(r.FG);
            razao.inteiro(r.Codigo);
            razao.add(SQL_DATA, DateUtil::textoData(r.Data.date()));
            razao.texto(r.Hora);
            razao.texto(chave);
            Exec_SQL(c, EXEC_EXECUTAR);
            throw;
        }
    }
}

int TClass_Produto::Atualiza_Estoque(std::int32_t quantidade, const TReg_ESTRAZ& r) {
    const int c = Canal();
    const bool venda = r.Operacao == OperacaoEstoque::Venda;
    const bool custo = custoMedio_.Atualizar != 0;
    const bool semContabil = r.Operacao == OperacaoEstoque::CancelamentoEntrada ||
                             r.Operacao == OperacaoEstoque::DevolucaoMercadorias;
    // The text follows from four switches: each made once per process (a posting updates a row
    // per line).
    static std::array<QString, 16> textos;
    QString& sql =
        textos[(r.Sinal == 0 ? 0u : 1u) | (venda ? 2u : 0u) | (custo ? 4u : 0u) | (semContabil ? 8u : 0u)];
    if (sql.isEmpty()) {
        sql = QStringLiteral("update estcad1 set cad_qtde_estoque=cad_qtde_estoque") +
              (r.Sinal == 0 ? QStringLiteral(" - :qtde") : QStringLiteral(" + :qtde"));
        // An emptied row loses its expiry in the same statement (assignments run left to right).
        sql += QStringLiteral(",cad_data_vecto=if(cad_qtde_estoque=0,\"\",cad_data_vecto)");
        if (venda) sql += QStringLiteral(",cad_dt_ult_vda=:dtultvda,cad_ult_pvenda=:ult_precovenda");
        if (custo) {
            sql += QStringLiteral(",cad_custo_medio=:cst_med");
            if (!semContabil) sql += QStringLiteral(",cad_custo_contabil=:cst_contabil");
            sql += QStringLiteral(",cad_custo_medio_contabil=:cst_med_contabil");
        }
        sql += QStringLiteral(" where cad_fg=:fg and cad_codigo=:cod");
        // The limit holds against the stock as stored now: a row it would pass is not matched.
        if (r.Sinal == 1) sql += QStringLiteral(" and cad_qtde_estoque + :qtde <= 999999");
    }
    Envia_SQL(sql);
    MapaLinha::Valores valores(c);
    valores.inteiro(quantidade);
    if (venda) {
        valores.add(SQL_DATA, DateUtil::textoData(r.Data.date()));
        valores.decimal(r.VlrUnit - r.DeducaoVenda, 2);
    }
    if (custo) {
        const TResultadoCusto custos = Calcular_Custos(quantidade, r);
        valores.add(SQL_DECIMAL, QString::number(custos.CustoMedio, 'g', 15));
        if (!semContabil) valores.decimal(custos.CustoContabilUnit, 2);
        valores.add(SQL_DECIMAL, QString::number(custos.CustoMedioContabil, 'g', 15));
    }
    valores.inteiro(r.FG);
    valores.inteiro(r.Codigo);
    Exec_SQL(c, EXEC_EXECUTAR);
    return Get_LastColunas_Afetadas(c);
}

void TClass_Produto::Define_DetalhePadrao(TReg_ESTCAD& r, std::int32_t codigo) {
    r.Codigo = QString::number(codigo);
    r.PCusto = r.PConsumo = r.PFabrica = Currency();
    r.CustoMedio = 0;
    r.CustoContabil = Currency();
    r.CustoMedioContabil = 0;
    r.PercLucro = Currency();
    r.EstMinimo = 0;
    r.CurvaABC = QStringLiteral("D");
    r.Tributacao = 7;
    r.CodTribMun.clear();
    r.DataVecto.clear();
    r.Prateleira.clear();
    r.DtUltAlt.clear();
    r.DtUltCpr.clear();
    r.DtUltVda.clear();
    r.Situacao = 0;
    r.PercDescBasica = r.PercDescVip1 = r.PercDescVip2 = Currency();
    r.ABCGiroQtde = r.ABCDiasDem = Currency();
    r.QtdeCaixa = 1;
    r.RegraPromocao.clear();
    r.RegraPromocaoDesctoMinimo.clear();
    r.AutorizadoCobrirOfertas = false;
    r.Mix = false;
    r.FaltaCronica = false;
}

void TClass_Produto::Processar_Quantidade(std::int32_t quantidade, const TReg_ESTRAZ& registro,
                                          std::int32_t seqItem, bool gravaLog, QString& status) {
    int passo = 0;
    // The stored costs serve this one posting: a later posting on the same object must not
    // write them again.
    const TReg_CustoMedio custos = custoMedio_;
    struct Consome {
        TReg_CustoMedio& valores;
        ~Consome() { valores.Atualizar = 0; }
    } consome{custoMedio_};
    custoMedio_.Atualizar = 0;
    // The posting's audit rows, written together once the stock update has told which second row
    // it is.
    TLote_Log auditoria(Canal());
    try {
        status = Status::kErroDefault;
        const QString falta = QStringLiteral("Falta informar %1");
        if (registro.FG == 0) {
            status = falta.arg(QStringLiteral("FILIAL - (Processar_Quantidade)"));
            return;
        }
        if (registro.Codigo < 1) {
            status = falta.arg(QStringLiteral("CODIGO DO PRODUTO - (Processar_Quantidade)"));
            return;
        }
        if (registro.CliForn.trimmed().isEmpty()) {
            status = falta.arg(registro.Sinal == 0
                                   ? QStringLiteral("CODIGO DO CLIENTE - (Processar_Quantidade)")
                                   : QStringLiteral("CODIGO DO FORNECEDOR - (Processar_Quantidade)"));
            return;
        }
        if (quantidade < 1) {
            status = falta.arg(QStringLiteral("QUANTIDADE - (Processar_Quantidade)"));
            return;
        }
        passo = 1;
        TReg_ESTRAZ r = registro;
        r.Documento = r.Documento.left(9);  // a posting's document is stored by its first 9 characters
        passo = 2;
        r.CMV = 0;
        r.CustoContabilUnit = Currency();
        r.CustoMedioContabil = Currency();

        std::vector<EntradaLote> lotes;
        const QString lista = r.Lotes.trimmed().isEmpty() ? QString() : r.Lotes;
        const int qtdeLotes = TClass_Lote::Get_QtdeLotesString(lista);
        for (int i = 0; i < qtdeLotes; ++i) {
            QString lote, registroMS;
            QDate fabricacao, validade;
            std::int32_t qtde = 0;
            TClass_Lote::Get_LoteString(lista, i, lote, fabricacao, validade, qtde, registroMS);
            if (i == 0 && qtde < 1) break;  // a list whose first lot has no quantity is no list
            lotes.push_back({lote, qtde});
        }
        if (lotes.empty()) lotes.push_back({QString(), quantidade});

        std::int64_t soma = 0;
        for (const EntradaLote& e : lotes) soma += e.quantidade;
        if (soma != quantidade)
            throw Exception(
                QStringLiteral("Quantidade a lançar em estoque diverge da quantidade desdobrada em lotes "
                               "para lançamento no razão\r\rQuantidade informada na nota: %1\r"
                               "Quantidade informada em lote(s): %2")
                    .arg(quantidade)
                    .arg(soma));

        passo = 5;
        Get_NumOperacao(r.Operacao);  // an undefined operation stops before any ledger row
        std::int64_t lancado = 0;
        for (const EntradaLote& e : lotes) {
            if (e.quantidade < 1) throw Exception(QStringLiteral("Erro lançando razão de estoque."));
            std::int32_t restante = e.quantidade;
            while (restante > 0) {
                const std::int32_t peca = Dividir_QtdeRazao(restante, r.CMV);
                restante -= peca;
                passo = 3;
                Grava_Razao_ChaveLivre(r, seqItem, e.lote, peca);
                lancado += peca;
            }
        }
        QString nomeOperacao;
        Get_NomeOperacao(r.Operacao, nomeOperacao);
        passo = 6;
        if (gravaLog) {
            // Put together in one text: every line of a posting writes it (arg() parses its pattern).
            QString texto;
            texto.reserve(64 + nomeOperacao.size());
            texto.append(QStringView(u"Produto:")).append(MapaLinha::textoInteiro(r.Codigo));
            texto.append(QStringView(u". Lançou razão de ")).append(MapaLinha::textoInteiro(lancado));
            texto.append(QStringView(u". Operação ")).append(nomeOperacao);
            auditoria.Adicionar(0, QStringLiteral("Razão"), QStringLiteral("Processar_Estoque"), texto);
        }

        custoMedio_ = custos;
        const bool lancou =
            Atualiza_EstoqueFilial(quantidade, r, gravaLog ? &auditoria : nullptr, passo, status);
        auditoria.Gravar();
        if (!lancou) return;
        passo = 31;
        QString saldo;
        Lanca_ESTSLD(r.FG, r.Codigo, static_cast<std::int16_t>(r.Data.date().year()),
                     static_cast<std::int16_t>(r.Data.date().month()), quantidade, r.Operacao, true, saldo);
        if (!saldo.isEmpty()) {
            status = QStringLiteral("<Lanca_ESTSLD> : ") + saldo;
            return;
        }
        passo = 34;
        status.clear();
        // A register known to have no MD5 column has nothing to mark: its conditions are not made.
        if (!TClass_MD5RecordsPAF::SemCampoMD5Conhecido(2)) {
            TClass_MD5RecordsPAF::GravarAlterarMD5_Exigida(
                2, {QStringLiteral("cad_fg=\"") + MapaLinha::textoInteiro(r.FG) + u'"',
                    QStringLiteral("cad_codigo=\"") + MapaLinha::textoInteiro(r.Codigo) + u'"'});
        }
    } catch (const Exception& e) {
        gravaAuditoriaAposFalha(auditoria, e);
        Raise_Erro(QStringLiteral("Processar_Estoque-%1").arg(passo), e);
    } catch (const std::exception& e) {
        gravaAuditoriaAposFalha(auditoria, e);
        Raise_Erro(QStringLiteral("Processar_Estoque-%1").arg(passo), e);
    }
}

void TClass_Produto::Registro_DoProduto(std::int32_t codigo, TReg_ESTCAD& registro) {
    if (registro_.Codigo.trimmed() == MapaLinha::textoInteiro(codigo)) {
        registro = registro_;
        return;
    }
    // The object holds another product: read this one on a channel of its own.
    TClass_Produto outro(4);
    QString ignorado;
    outro.Consultar(QString::number(codigo), false, 0, ignorado);
    outro.Get_Reg_ESTCAD(registro);
}

bool TClass_Produto::Atualiza_EstoqueFilial(std::int32_t quantidade, const TReg_ESTRAZ& r,
                                            TLote_Log* auditoria, int& passo, QString& status) {
    TReg_ESTCAD registroAtual;
    for (int tentativa = 1;; ++tentativa) {
        passo = 8;
        if (tentativa > 2)
            throw Exception(
                QStringLiteral("Procedimento Processar_Estoque falhou, mais de 2 vezes executando"));
        passo = 9;
        const int afetadas = Atualiza_Estoque(quantidade, r);
        QString detalhe;
        if (afetadas == 0) {
            // Not matched: the branch row is missing, or an entry would pass the limit.
            passo = 18;
            Registro_DoProduto(r.Codigo, registroAtual);
            ConsultarDetalhamento(QString::number(r.Codigo), r.FG, detalhe, registroAtual);
            // With the row there, an entry is passed by only for the limit, which held against the
            // stock as stored now: this transaction may have read an older one.
            if (detalhe.isEmpty() && r.Sinal == 1) {
                status = QStringLiteral(
                    " Quantidade de estoque superior a suportada pelo sistema (máximo 999.999).");
                return false;
            }
        }
        passo = 17;
        if (auditoria) {
            // Put together in one text: every line of a posting writes it.
            QString texto;
            texto.reserve(64);
            texto.append(afetadas > 0 ? QStringView(u"Localizou item e lançou")
                                      : QStringView(u"Não localizou item para lançar"));
            texto.append(QStringView(u" quantidade de "))
                .append(r.Sinal == 0 ? QStringView(u"SAIDA") : QStringView(u"ENTRADA"))
                .append(QStringView(u" de "))
                .append(MapaLinha::textoInteiro(quantidade));
            auditoria->Adicionar(0, QStringLiteral("Razão"), QStringLiteral("Processar_Estoque"), texto);
        }
        if (afetadas > 0) return true;
        passo = 18;
        if (!detalhe.isEmpty() && detalhe != Status::kEof) {
            status = detalhe;
            return false;
        }
        if (detalhe == Status::kEof) Define_DetalhePadrao(registroAtual, r.Codigo);
        registroAtual.QtdeSubstancias = 1;
        const Currency centavo = Currency::fromRaw(100);
        if (registroAtual.PCusto <= Currency()) registroAtual.PCusto = centavo;
        if (registroAtual.PConsumo <= Currency()) registroAtual.PConsumo = centavo;
        if (registroAtual.PFabrica <= Currency()) registroAtual.PFabrica = centavo;
        passo = 20;
        Gravar_AlterarDetalhe(registroAtual, r.FG, status);
        if (!status.isEmpty()) return false;
    }
}

void TClass_Produto::Lanca_ESTSLD(std::int32_t filial, std::int32_t codigo, std::int16_t ano,
                                  std::int16_t mes, std::int32_t quantidade, std::uint8_t operacao,
                                  bool somar, QString& status) {
    try {
        status = Status::kErroDefault;
        const int c = Canal();
        const int oper = Get_NumOperacao(operacao);
        // The month's row starts at the movement itself; a row already there adds it.
        const std::int32_t movimento = somar ? quantidade : -quantidade;
        MapaLinha::Linha l(QStringLiteral("estsld"));
        l.inteiro(QStringLiteral("sld_fg"), QStringLiteral("fg"), filial)
            .inteiro(QStringLiteral("sld_codigo"), QStringLiteral("codigo"), codigo)
            .inteiro(QStringLiteral("sld_ano"), QStringLiteral("ano"), ano)
            .inteiro(QStringLiteral("sld_mes"), QStringLiteral("mes"), mes)
            .inteiro(QStringLiteral("sld_oper"), QStringLiteral("oper"), oper)
            .chave()
            .inteiro(QStringLiteral("sld_qtde"), QStringLiteral("qtde"), movimento);
        static const QString texto =
            l.sqlInsert() + QStringLiteral(" on duplicate key update sld_qtde = sld_qtde + :qtde");
        l.executa(c, texto);
        status.clear();
    } catch (const Exception& e) {
        status = QStringLiteral("Processo completamente abortado");
        Raise_Erro(QStringLiteral("Lanca_ESTSLD"), e);
    } catch (const std::exception& e) {
        status = QStringLiteral("Processo completamente abortado");
        Raise_Erro(QStringLiteral("Lanca_ESTSLD"), e);
    }
}

void TClass_Produto::Atualizar_cad_data_vecto(std::int32_t filial, std::int32_t codigo, QString& status) {
    Protege(QStringLiteral("Atualizar_cad_data_vecto"), [&] {
        status = Status::kErroDefault;
        Envia_SQL(QStringLiteral(
            "update estcad1 set cad_data_vecto=\"\" where cad_qtde_estoque=0 and cad_fg=:fg and "
            "cad_codigo=:codigo"));
        MapaLinha::Valores valores(Canal());
        valores.inteiro(filial);
        valores.inteiro(codigo);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        status.clear();
    });
}

void TClass_Produto::Atualiza_OperacaoLancamento(const QString& chave, const QString& documento,
                                                 const QString& serie, std::uint8_t operacao,
                                                 const QString& cliForn, QString& status) {
    Protege(QStringLiteral("Atualiza_OperacaoLancamento"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        QString sql =
            QStringLiteral("update estraz set raz_operacao=") + QString::number(Get_NumOperacao(operacao));
        QStringList valores;
        if (!documento.trimmed().isEmpty()) {
            sql += QStringLiteral("  ,raz_documento=:nota");
            valores << documento;
        }
        if (!serie.trimmed().isEmpty()) {
            sql += QStringLiteral("  ,raz_serie=:serie");
            valores << serie;
        }
        if (!cliForn.trimmed().isEmpty()) {
            sql += QStringLiteral("  ,raz_cli_forn=:cli_forn");
            valores << cliForn;
        }
        if (ParametrosHost::Ligado(ParametroHost::ChaveLongaRazao)) {
            sql += QStringLiteral(" where raz_seq = :seq      ");
            Envia_SQL(sql);
            MapaLinha::Valores ligados(c);
            for (const QString& v : valores) ligados.texto(v);
            ligados.texto(chave);
        } else {
            // branch (1-4), product (5-10), date ddmmyy (11-16), time hhnnss (20-25), sequence (26-35)
            const QDate data = QDate::fromString(chave.mid(10, 6), QStringLiteral("ddMMyy")).addYears(100);
            const QString hora = chave.mid(19, 2) + u':' + chave.mid(21, 2) + u':' + chave.mid(23, 2);
            sql += QStringLiteral(
                " where raz_fg = :fg        "
                "   and raz_codigo = :codigo"
                "   and raz_data = :data    "
                "   and raz_hora = :hora    "
                "   and raz_seq = :seq      ");
            Envia_SQL(sql);
            MapaLinha::Valores ligados(c);
            for (const QString& v : valores) ligados.texto(v);
            ligados.inteiro(LeituraCampos::InteiroEstrito(chave.left(4)));
            ligados.inteiro(LeituraCampos::InteiroEstrito(chave.mid(4, 6)));
            ligados.add(SQL_DATA, DateUtil::textoData(data));
            ligados.texto(hora);
            ligados.texto(chave.mid(25, 10));
        }
        Exec_SQL(c, EXEC_EXECUTAR);
        status.clear();
    });
}
