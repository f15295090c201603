#pragma once
// Terminals posting at once, each a process of its own with its own connection to the server:
// paper transfer notes through the screen's run (a line without lots and a line with two lots) and
// stock postings without and with lots, each terminal of a branch of its own or all of one branch.
// Afterwards what the database holds is checked against what the terminals were told: failed
// postings, note numbers taken twice or skipped, stock moved without its ledger or not moved.
// Shared by bench/concorrencia (throughput) and the suite's test (no failure of any kind).

#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "tax/ProdutosDig.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/tests/LancamentoSemTela.h"

namespace terminais {

// What one run found.
struct Conferencia {
    int terminais = 0;
    int postados = 0;    // postings the terminals were told were committed
    int falhas = 0;      // postings that failed, and those of a terminal that did not end normally
    int duplicados = 0;  // note numbers taken twice
    int lacunas = 0;     // note numbers skipped, or a counter past the last number taken
    // Notes the database holds against those the terminals were told were committed (any
    // difference is a posting reported other than it went).
    int notasNaBase = 0;
    int notasInformadas = 0;
    // Units whose branch stock, ledger, lot balances and committed postings disagree.
    std::int64_t estoquePerdido = 0;
    double segundos = 0;    // from the start signal to the end of the last terminal
    QStringList mensagens;  // the first failure of each terminal that had one
    double PorSegundo() const { return segundos > 0 ? postados / segundos : 0; }
    bool Limpa() const {
        return falhas == 0 && duplicados == 0 && lacunas == 0 && estoquePerdido == 0 &&
               notasNaBase == notasInformadas;
    }
};

class Cenario {
public:
    // This program's database emptied, the demo chain and a taxed line; the host library is left
    // without a connection, so that each terminal connects by itself.
    Cenario();
    Cenario(const Cenario&) = delete;
    Cenario& operator=(const Cenario&) = delete;

    // `terminais` processes of `postagens` postings each (in turn: a note, a stock posting without
    // lots, a note, a stock posting with lots), each terminal of a branch of its own or all of one
    // branch; every run posts in branches that no run used before.
    Conferencia Executar(int terminais, int postagens, bool filialPropria);
    // The last run's branches checked again against what its terminals were told (its counts of
    // failures and time are not repeated): a check that sees what changed since.
    Conferencia Conferir() const;
    // The one branch of the last run, or its first.
    int UltimaFilial() const;

private:
    struct Contagem {
        int notas = 0;
        int estoques = 0;
        int estoquesLote = 0;
    };
    std::unique_ptr<TProdutos_Dig> tributada_;
    int proximaFilial_ = 101;
    // Per branch of the last run, what its terminals were told was committed.
    std::map<int, Contagem> ultima_;
};

namespace detalhe {

inline constexpr int kProduto = 1;      // a line and a stock posting of one unit, without lots
inline constexpr int kProdutoLote = 2;  // a line and a stock posting of one unit of each lot
inline const QStringList kLotes = {QStringLiteral("LA"), QStringLiteral("LB")};
inline constexpr int kEstoqueInicial = 1000000;
inline constexpr int kDestino = 8;

// What a terminal tells its parent through a pipe: plain bytes.
struct Relato {
    int notas = 0;  // committed, per kind
    int estoques = 0;
    int estoquesLote = 0;
    int falhas = 0;
    char primeiraFalha[400] = {};
};

// Which branch each terminal posts in.
inline std::vector<int> filiaisDaRodada(int terminais, bool filialPropria, int primeira) {
    std::vector<int> r;
    for (int t = 0; t < terminais; ++t) r.push_back(filialPropria ? primeira + t : primeira);
    return r;
}

// A branch as a run finds it: the products with their stock and the lots of the lot product.
inline void preparaFilial(int filial) {
    semtela::Produtos(2, filial, false);
    QStringList lotes;
    for (const QString& l : kLotes)
        lotes << QStringLiteral("(%1, %2, '%3', '2030-01-31', %4, '')")
                     .arg(filial)
                     .arg(kProdutoLote)
                     .arg(l)
                     .arg(kEstoqueInicial);
    mrqtest::execSql(
        "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde, lot_reg_ms) values " +
        lotes.join(u','));
}

// A stock posting of its own, as a screen that posts stock alone would run it.
inline QString postaEstoque(TClass_Produto& produto, int filial, bool comLotes, const QString& documento) {
    const QDateTime agora = QDateTime::currentDateTime();
    TReg_ESTRAZ r;
    r.FG = filial;
    r.Codigo = comLotes ? kProdutoLote : kProduto;
    r.Hora = agora.time().toString(QStringLiteral("HH:mm:ss"));
    r.Documento = documento;
    r.Operacao = OperacaoEstoque::Transferencia;
    r.NatOper = 5152;
    r.Vendedor = 1;
    r.CliForn = QString::number(kDestino);
    r.VlrUnit = Currency::fromInteger(10);
    r.Sinal = 0;
    r.Data = agora;
    if (comLotes)
        for (int i = 0; i < kLotes.size(); ++i)
            TClass_Lote::Add_LoteToString(r.Lotes, kLotes[i], QDate(), QDate(2030, 1, 31), 1, QString(),
                                          i == 0);
    try {
        Executar_Transacao(
            [&] {
                QString st;
                produto.Processar_Quantidade(comLotes ? int(kLotes.size()) : 1, r, 1, true, st);
                if (!st.isEmpty()) throw Exception(st);
            },
            1);
        return QString();
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        return msg.isEmpty() ? QStringLiteral("falha sem mensagem") : msg;
    }
}

// One terminal, in its own process: its objects and connection, the start signal, its postings.
inline Relato terminal(const TProdutos_Dig& tributada, int numero, int filial, int postagens, int pronto,
                       int partida) {
    ParametrosHost::Definir(ParametroHost::FilialLogada, QString::number(filial));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QString::number(filial));
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, QStringLiteral("SP"));
    ParametrosHost::Definir(ParametroHost::SerieNaChave, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, QStringLiteral("0"));
    mrqservices::ServidorCentralSeq central;
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/seq/").arg(central.iniciar()));
    TClass_Transferencia transferencia(4);
    TClass_Produto produtoNota(2);
    TClass_Venda venda(3);
    TLancamentoTransferencia lancamento(transferencia, produtoNota, venda);
    TClass_Produto produto(1);
    semtela::Nota nota(1, tributada, filial, kDestino);
    nota.AdicionarLinhaComLotes(tributada, kProdutoLote, kLotes, 1);
    Executa_SQL_Retorna(1, QStringLiteral("select 1 as x"),
                        QStringLiteral("x"));  // connected before the start

    char c = 1;
    if (write(pronto, &c, 1) != 1 || read(partida, &c, 1) != 1) std::_Exit(3);
    Relato r;
    for (int i = 0; i < postagens; ++i) {
        QString falha;
        switch (i % 4) {
            case 0:
            case 2:
                nota.entrada.DataHora = QDateTime::currentDateTime();
                nota.entrada.Hora = nota.entrada.DataHora.time().toString(QStringLiteral("HH:mm:ss"));
                falha = semtela::Postar(lancamento, nota, true);
                if (falha.isEmpty()) ++r.notas;
                break;
            default: {
                const bool comLotes = i % 4 == 3;
                falha = postaEstoque(produto, filial, comLotes, QStringLiteral("T%1-%2").arg(numero).arg(i));
                if (falha.isEmpty()) ++(comLotes ? r.estoquesLote : r.estoques);
            }
        }
        if (falha.isEmpty()) continue;
        if (r.falhas++ == 0) {
            const QByteArray texto = QStringLiteral("terminal %1 (filial %2), postagem %3: %4")
                                         .arg(numero)
                                         .arg(filial)
                                         .arg(i)
                                         .arg(falha)
                                         .toUtf8();
            std::strncpy(r.primeiraFalha, texto.constData(), sizeof(r.primeiraFalha) - 1);
        }
    }
    return r;
}

inline bool lerTudo(int fd, void* destino, std::size_t n) {
    auto* p = static_cast<char*>(destino);
    while (n > 0) {
        const ssize_t k = read(fd, p, n);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

}  // namespace detalhe

// The database against what the terminals were told, per branch.
inline Conferencia Cenario::Conferir() const {
    Conferencia c;
    for (const auto& [f, k] : ultima_) {
        const QString fg = QString::number(f);
        // Paper numbers: the physical branch (the branch here), then the counter.
        const QStringList n = mrqtest::queryRows(
                                  "select count(*), count(distinct lct_nota), "
                                  "ifnull(min(substr(lct_nota, length(lct_fg) + 1) + 0), 0), "
                                  "ifnull(max(substr(lct_nota, length(lct_fg) + 1) + 0), 0) from estlct1t "
                                  "where lct_fg = " +
                                  fg)
                                  .value(0);
        const int notas = n.value(0).toInt(), distintas = n.value(1).toInt();
        const int primeira = n.value(2).toInt(), ultima = n.value(3).toInt();
        c.notasNaBase += notas;
        c.notasInformadas += k.notas;
        c.duplicados += notas - distintas;
        if (distintas > 0) c.lacunas += (primeira - 1) + (ultima - primeira + 1 - distintas);
        const int contador =
            mrqtest::queryValue("select ifnull(max(seq_ult_transf), 0) from scfseq2 where seq_fg = " + fg)
                .toInt();
        if (distintas > 0 && contador > ultima + 1) c.lacunas += contador - ultima - 1;

        // Stock: what left the branch, its ledger, and what the committed postings moved.
        const auto estoque = [&](int produto, std::int64_t esperado) {
            const QStringList v =
                mrqtest::queryRows(
                    QStringLiteral("select (select cad_qtde_estoque from estcad1 where cad_fg = %1 and "
                                   "cad_codigo = %2), (select ifnull(sum(raz_quantidade), 0) from "
                                   "estraz where raz_fg = %1 and raz_codigo = %2)")
                        .arg(f)
                        .arg(produto))
                    .value(0);
            const std::int64_t saiu = detalhe::kEstoqueInicial - v.value(0).toLongLong(),
                               razao = v.value(1).toLongLong();
            c.estoquePerdido += std::llabs(saiu - razao) + std::llabs(razao - esperado);
        };
        estoque(detalhe::kProduto, k.notas + k.estoques);
        estoque(detalhe::kProdutoLote, std::int64_t(detalhe::kLotes.size()) * (k.notas + k.estoquesLote));
        // The lots move with the notes' lines (a stock posting alone splits its ledger by lot only).
        for (const QString& lote : detalhe::kLotes) {
            const std::int64_t saiu =
                detalhe::kEstoqueInicial -
                mrqtest::queryValue(QStringLiteral("select lot_qtde from estlot where lot_fg = %1 and "
                                                   "lot_codigo = %2 and lot_lote = '%3'")
                                        .arg(f)
                                        .arg(detalhe::kProdutoLote)
                                        .arg(lote))
                    .toLongLong();
            c.estoquePerdido += std::llabs(saiu - k.notas);
        }
    }
    return c;
}

inline int Cenario::UltimaFilial() const {
    return ultima_.empty() ? 0 : ultima_.begin()->first;
}

inline Cenario::Cenario() {
    mrqtest::useDatabase();
    // Whatever another suite of the program loaded goes first.
    mrqtest::clearTables(
        mrqtest::queryColumn("select table_name from information_schema.tables where "
                             "table_schema=database() and table_type='BASE TABLE'"));
    semtela::CarregarDemo();
    tributada_ = semtela::LinhaTributada();
    semtela::Produtos(2, detalhe::kDestino);
    // The terminals each connect by themselves: a connection shared across a fork would mix their
    // statements.
    Host_Finalizar();
}

inline Conferencia Cenario::Executar(int terminais, int postagens, bool filialPropria) {
    const std::vector<int> filiais = detalhe::filiaisDaRodada(terminais, filialPropria, proximaFilial_);
    proximaFilial_ = filiais.back() + 1;
    for (std::size_t t = 0; t < filiais.size(); ++t)
        if (t == 0 || filiais[t] != filiais[t - 1]) detalhe::preparaFilial(filiais[t]);
    Host_Finalizar();

    int pronto[2], partida[2];
    if (pipe(pronto) != 0 || pipe(partida) != 0) throw std::runtime_error("pipe");
    struct Filho {
        pid_t pid = 0;
        int resultado = -1;
        int filial = 0;
    };
    std::vector<Filho> filhos;
    std::fflush(stdout);
    std::fflush(stderr);
    for (int t = 0; t < terminais; ++t) {
        int resultado[2];
        if (pipe(resultado) != 0) throw std::runtime_error("pipe");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            close(pronto[0]);
            close(partida[1]);
            close(resultado[0]);
            const detalhe::Relato r =
                detalhe::terminal(*tributada_, t + 1, filiais[t], postagens, pronto[1], partida[0]);
            const bool enviado = write(resultado[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
            std::fflush(stderr);
            // No exit handlers in a terminal: they would drop the parent's database.
            std::_Exit(enviado ? 0 : 2);
        }
        close(resultado[1]);
        filhos.push_back({pid, resultado[0], filiais[t]});
    }
    close(pronto[1]);
    close(partida[0]);
    char byte = 0;
    int prontos = 0;
    while (prontos < terminais && read(pronto[0], &byte, 1) == 1) ++prontos;
    const auto inicio = std::chrono::steady_clock::now();
    for (int t = 0; t < terminais; ++t)
        if (write(partida[1], &byte, 1) != 1) break;
    close(partida[1]);
    close(pronto[0]);

    ultima_.clear();
    for (int f : filiais) ultima_[f];  // a branch whose terminals all failed is checked too
    int postados = 0, falhas = 0;
    QStringList mensagens;
    for (const Filho& f : filhos) {
        detalhe::Relato r;
        const bool lido = detalhe::lerTudo(f.resultado, &r, sizeof r);
        close(f.resultado);
        int estado = 0;
        waitpid(f.pid, &estado, 0);
        if (!lido || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            falhas += postagens;
            mensagens << QStringLiteral("terminal da filial %1 não terminou normalmente").arg(f.filial);
            continue;
        }
        Contagem& k = ultima_[f.filial];
        k.notas += r.notas;
        k.estoques += r.estoques;
        k.estoquesLote += r.estoquesLote;
        postados += r.notas + r.estoques + r.estoquesLote;
        falhas += r.falhas;
        if (r.falhas > 0) mensagens << QString::fromUtf8(r.primeiraFalha);
    }
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    Conferencia c = Conferir();
    c.terminais = terminais;
    c.postados = postados;
    c.falhas = falhas;
    c.mensagens = mensagens;
    c.segundos = segundos;
    return c;
}

}  // namespace terminais
