// Sale-side numbering: the counter of each kind, the used-number check across the own-issue
// families, the central server's NF-e numbers and the NFC-e reservation per database connection.
// Counter rows are read "for update": the caller's (or the method's own) transaction holds them.
#include <QThread>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_SeqWEB.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

using O = TOperacaoVenda;
using S = TTipoSequencia;

// A numbering loop that finds nothing free in this many tries stops with a message instead of
// running for ever.
constexpr int kMaxTentativas = 100000;
// Rebuilds of seqnfce within one reservation.
constexpr int kMaxReconstrucoes = 3;
constexpr int kNumeroPedidoMaximo = 99999999;
const QString kClasseLog = QStringLiteral("Class_Venda");
const QString kMetodoLog = QStringLiteral("Get_SequenciaLcto_NoTransaction");
const QString kErroSetSequence = QStringLiteral("Erro em Get_SequenciaLcto_NoTransaction.set_sequence_NF ");

// Kinds numbered on the counter of another kind.
O dobra(O op) {
    switch (op) {
        case O::NotaConvenio:
            return O::VendaFormularioM1;
        case O::VendaConsumidorMod02_13:
            return O::VendaConsumidorMod02;
        case O::RetornoClienteNFe:
        case O::NotaConvenioNFe:
            return O::VendaNFe;
        default:
            return op;
    }
}

bool isNFCe(O op) {
    return op == O::NFCe || op == O::HomologacaoNFCe;
}

bool isPedido(O op) {
    return op == O::PreVenda || op == O::Orcamento;
}

// Series kind of a folded kind under the series switch (and always for SAT and NFS-e).
S serieDe(O op) {
    switch (op) {
        case O::VendaFormularioM1:
            return S::NFMODUN_S;
        case O::CupomFiscal:
            return S::NFECF_S;
        case O::VendaNFe:
            return S::NFE_S;
        case O::PreVenda:
            return S::DAVPRE_S;
        case O::Orcamento:
            return S::DAVORC_S;
        case O::SAT:
        case O::HomologacaoSAT:
            return S::CFESAT_S;
        case O::NFSe:
            return S::NFSE_S;
        default:
            return S::NFMNLVDA_S;
    }
}

// scfseq column of a folded note kind without the series switch.
QString colunaNota(O op) {
    if (op == O::VendaFormularioM1) return QStringLiteral("seq_ult_nota_mu");
    if (op == O::CupomFiscal) return QStringLiteral("seq_ult_nota");
    return QStringLiteral("seq_ult_pedido");
}

// Type codes of the sale family whose numbers the folded kind shares.
QString tiposVenda(O op) {
    switch (op) {
        case O::VendaFormularioM1:
            return TClass_Venda::Get_TiposNotaPapel();
        case O::VendaConsumidorMod02:
            return QStringLiteral("1,13");
        case O::VendaNFe:
            return TClass_Venda::Get_TiposNotaNFe();
        case O::SAT:
            return QStringLiteral("15,17");
        default:
            return QString::number(TClass_Venda::Get_NumTipo(op));
    }
}

QString exigeTipos(const QString& tipos, int ordem, O op) {
    if (tipos.trimmed().isEmpty())
        throw Exception(QStringLiteral("(%1) Não localizados tipos de emissão própria para o tipo: %2.")
                            .arg(ordem)
                            .arg(TClass_Venda::Get_NumTipo(op)));
    return tipos;
}

using MapaLinha::ValoresNomeados;

// True when the statement, its values given by name, returns a row.
bool temLinha(int canal, const QString& sql, const ValoresNomeados& v) {
    Envia_SQL(sql);
    v.liga(canal, sql);
    Exec_SQL(canal, EXEC_ABRIR);
    return !Exec_SQL(canal, EXEC_EOF);
}

void executa(int canal, const QString& sql, const ValoresNomeados& v) {
    Envia_SQL(sql);
    v.liga(canal, sql);
    Exec_SQL(canal, EXEC_EXECUTAR);
}

// A value of the current row, as the row holds it.
QString lido(int canal, const char* coluna) {
    return LeituraCampos::Texto(canal, QLatin1String(coluna));
}

void exigeFilial(TClass_Filial* objFilial) {
    if (!objFilial) throw Exception(QStringLiteral("Objeto da filial não informado"));
}

// The next number of a branch series, locked until the transaction ends. A series without its row
// gets one now, so that its lock serialises the terminals (a lock on a missing row does not).
int leSerieTravada(TClass_Filial& filial, const TReg_ChaveSEQ3& chave) {
    int numero = filial.Get_SeqProxNF(chave, true);
    if (numero < 1) {
        QString st;
        filial.Set_SeqProxNF(chave, 1, st);
        if (!st.isEmpty()) throw Exception(st);
        numero = filial.Get_SeqProxNF(chave, true);
    }
    return numero < 1 ? 1 : numero;
}

void gravaSerie(TClass_Filial& filial, const TReg_ChaveSEQ3& chave, int numero) {
    QString st;
    filial.Set_SeqProxNF(chave, numero, st);
    if (!st.isEmpty()) throw Exception(kErroSetSequence + st);
}

// The counter column of the branch's row, locked; the row is created (every counter at 1) when
// the branch has none.
int leContadorTravado(int canal, const QString& tabela, const QString& coluna, int filial) {
    const QString sql = QStringLiteral("select %1 from %2 where seq_fg=:fg for update").arg(coluna, tabela);
    ValoresNomeados v;
    v.inteiro(QStringLiteral("fg"), filial);
    if (!temLinha(canal, sql, v)) {
        MapaLinha::Linha l(tabela);
        l.inteiro(QStringLiteral("seq_fg"), QStringLiteral("fg"), filial).chave();
        l.inteiro(coluna, QStringLiteral("ult"), 1);
        l.insere(canal, true);
        if (!temLinha(canal, sql, v)) return 1;
    }
    const int numero = LeituraCampos::InteiroOuPadrao(LeituraCampos::Texto(canal, coluna), 1);
    return numero < 1 ? 1 : numero;
}

void gravaContador(int canal, const QString& tabela, const QString& coluna, int filial, int numero) {
    MapaLinha::Linha l(tabela);
    l.inteiro(QStringLiteral("seq_fg"), QStringLiteral("fg"), filial).chave();
    l.inteiro(coluna, QStringLiteral("par"), numero);
    l.atualiza(canal);
}

}  // namespace

// ---- entry point --------------------------------------------------------------------------------

int TClass_Venda::Get_SequenciaLcto_NoTransaction(int filial, TOperacaoVenda operacao, const QString& serie,
                                                  TClass_Filial* objFilial, bool transacaoPropria,
                                                  int numeroForcado, bool preVendaDatada) {
    return sequencia(filial, operacao, serie, objFilial, transacaoPropria, numeroForcado, preVendaDatada, 0);
}

// An entry that lost its attempt after its number was granted asks for that number again: the
// session the server granted it to may have ended, and the number gone to another note since.
int TClass_Venda::Get_SequenciaNFe_Guardada(int filial, const QString& serie, TClass_Filial* objFilial,
                                            int numeroGuardado) {
    return sequencia(filial, O::VendaNFe, serie, objFilial, false, 0, false, numeroGuardado);
}

int TClass_Venda::sequencia(int filial, TOperacaoVenda operacao, const QString& serie,
                            TClass_Filial* objFilial, bool transacaoPropria, int numeroForcado,
                            bool preVendaDatada, int numeroGuardado) {
    return Protege(kMetodoLog, [&]() -> int {
        AddLogFile(QStringLiteral("INICIO - Obtenção do número da nota."), kClasseLog, kMetodoLog);
        std::unique_ptr<TransacaoHost> transacao;
        if (transacaoPropria) transacao = std::make_unique<TransacaoHost>();
        const O op = dobra(operacao);
        int numero = 0;
        if (isNFCe(op)) {
            numero = reservaNFCeComReparo(filial, op, serie);
        } else if (op == O::SAT || op == O::HomologacaoSAT || op == O::NFSe) {
            numero = numeraSerie(filial, op, serie, objFilial);
        } else {
            if (serie.trimmed().isEmpty())
                throw Exception(QStringLiteral(
                    "Erro em Get_SequenciaLcto_NoTransaction - Faltou informar a série da NF"));
            numero = isPedido(op) ? numeraPedido(filial, op, serie, objFilial, preVendaDatada)
                                  : numeraNota(filial, op, serie, objFilial, numeroForcado, numeroGuardado);
        }
        if (transacao) transacao->Commit();
        AddLogFile(QStringLiteral("FIM - Obtenção do número da nota. Número=") + QString::number(numero),
                   kClasseLog, kMetodoLog);
        return numero;
    });
}

// SAT and NFS-e: the branch series of the kind, past the numbers already used.
int TClass_Venda::numeraSerie(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial) {
    exigeFilial(objFilial);
    const TReg_ChaveSEQ3 chave{filial, serieDe(op), serie};
    int numero = leSerieTravada(*objFilial, chave);
    for (int i = 0; Has_NotaLancada(filial, op, numero, serie); ++i) {
        if (i >= kMaxTentativas) throw Exception(semNumeroLivre());
        ++numero;
    }
    gravaSerie(*objFilial, chave, numero + 1);
    return numero;
}

QString TClass_Venda::semNumeroLivre() {
    return QStringLiteral("Não foi localizado um número livre para a nota em %1 tentativas.")
        .arg(kMaxTentativas);
}

// Notes: the kind's counter, the central server's reuse and reservation for NF-e, the used-number
// check; the counter moves past the number unless it was forced or reused. A kept number is tried
// first, as any candidate; refused, the numbering goes on from where it would have started.
int TClass_Venda::numeraNota(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                             int numeroForcado, int numeroGuardado) {
    Get_NumTipo(op);  // the kinds without a type code stop here
    const TReg_ChaveSEQ3 chave{filial, serieDe(op), serie};
    int numero = 0;
    if (serieNaChave_) {
        exigeFilial(objFilial);
        numero = leSerieTravada(*objFilial, chave);
    } else {
        numero = leContadorTravado(Canal(), QStringLiteral("scfseq"), colunaNota(op), filial);
    }
    const int contador = numero;
    const bool nfe = op == O::VendaNFe;
    // A number the central server granted to a session that ended without using it comes back
    // here, so that a posting that died leaves no gap. A forced number asks for none, and a kept
    // number asks only once it is refused: a number offered is granted to this session and, unused,
    // would stay held by it. The kept number's reservation takes the operation the server's last
    // offer in this process showed it answers to.
    bool semReciclagem = semReciclagemVisto_;
    int reciclado = 0;
    const auto pedirReciclado = [&] {
        if (nfe && numeroForcado == 0) reciclado = Get_NFeReciclada_WEB(filial, serie, semReciclagem);
    };
    const int guardado = numeroForcado == 0 && numeroGuardado > 0 ? numeroGuardado : 0;
    if (guardado == 0) pedirReciclado();
    if (reciclado > 0) numero = reciclado;
    if (numeroForcado != 0) numero = numeroForcado;
    if (guardado > 0) numero = guardado;
    // The candidate after a refused one: after the kept number, the start it stood in for; else
    // the next.
    bool emGuardado = guardado > 0;
    const auto seguinte = [&] {
        if (!emGuardado) return numero + 1;
        emGuardado = false;
        pedirReciclado();
        const int inicio = reciclado > 0 && reciclado != guardado ? reciclado : contador;
        return inicio == guardado ? guardado + 1 : inicio;
    };
    for (int i = 0;; ++i) {
        if (i >= kMaxTentativas) throw Exception(semNumeroLivre());
        if (Has_NotaLancada(filial, op, numero, serie)) {
            if (numeroForcado != 0) return -1;
            // Offered for reuse but taken by a note whose number the server never heard of (its
            // session ended before the confirmation): it hears of it now, so that it is not offered
            // again to every posting that follows. The locking read above found the note; a plain
            // read of this transaction's snapshot may not, so the note is not looked for again.
            if (numero == reciclado) confirmaNFe(filial, numero, serie);
            numero = seguinte();
            continue;
        }
        if (numero == reciclado) break;
        if (nfe && Reserva_NFe_WEB(filial, numero, serie, semReciclagem)) {
            if (numeroForcado != 0) return -1;
            numero = seguinte();
            continue;
        }
        break;
    }
    // A number below the counter (past a reused one that a note had taken) never moves it back; a
    // kept number taken again moves it past, as a number it gave would.
    const bool reusado = numero == reciclado && numero != guardado;
    if (numeroForcado != 0 || reusado || numero < contador) return numero;
    if (serieNaChave_)
        gravaSerie(*objFilial, chave, numero + 1);
    else
        gravaContador(Canal(), QStringLiteral("scfseq"), colunaNota(op), filial, numero + 1);
    return numero;
}

// Pre-sales and quotations: a prefix of the terminal's branch and the counter's value, past the
// numbers of existing pre-sales.
int TClass_Venda::numeraPedido(int filial, TOperacaoVenda op, const QString& serie, TClass_Filial* objFilial,
                               bool datada) {
    const bool preVenda = op == O::PreVenda;
    const bool paf = ParametrosHost::ProcessoDiferenciado(ChaveEstado::NumeracaoDAV);
    const int versao = versaoER_ ? versaoER_() : 0;
    const QString fisica = QString::number(ParametrosHost::FilialFisica());
    const QString fisica2 = fisica.rightJustified(2, QLatin1Char('0'));
    QString coluna = QStringLiteral("seq_ult_dav");
    QString prefixo = fisica;
    int digitos = 7;
    if (paf) {
        coluna = preVenda ? QStringLiteral("seq_ult_prevenda") : coluna;
        prefixo = fisica2 + (preVenda ? QStringLiteral("01") : QStringLiteral("02"));
        digitos = 6;
        if (versao >= 2 && preVenda) {
            prefixo.clear();
            digitos = 10;
            if (datada) {
                const QDate hoje = H_D_S(Canal(), filial, 2).date();
                prefixo = QStringLiteral("0") + fisica2 +
                          QString::number(Dias_Desde_2000(hoje) % 10000).rightJustified(4, QLatin1Char('0'));
                digitos = 3;
            }
        }
    }
    const TReg_ChaveSEQ3 chave{filial, serieDe(op), serie};
    int valor = 0;
    if (serieNaChave_) {
        exigeFilial(objFilial);
        valor = leSerieTravada(*objFilial, chave);
    } else {
        valor = leContadorTravado(Canal(), QStringLiteral("scfseq2"), coluna, filial);
    }
    if (valor >= kNumeroPedidoMaximo) valor = 1;
    qint64 modulo = 1;
    for (int i = 0; i < digitos; ++i) modulo *= 10;
    auto candidato = [&] {
        return prefixo + QString::number(valor % modulo).rightJustified(digitos, QLatin1Char('0'));
    };
    for (int i = 0;; ++i) {
        if (i >= kMaxTentativas) throw Exception(semNumeroLivre());
        ValoresNomeados v;
        v.inteiro(QStringLiteral("fg"), filial);
        v.inteiro(QStringLiteral("pedido"), candidato().toLongLong());
        if (!temLinha(Canal(),
                      QStringLiteral("select ped_fg from estped where ped_fg=:fg and ped_pedido=:pedido"), v))
            break;
        ++valor;
    }
    const bool semGravar = paf && versao > 1 && datada && preVenda;
    if (!semGravar) {
        if (serieNaChave_)
            gravaSerie(*objFilial, chave, valor + 1);
        else
            gravaContador(Canal(), QStringLiteral("scfseq2"), coluna, filial, valor + 1);
    }
    const qint64 numero = candidato().toLongLong();
    if (numero > INT32_MAX)
        throw Exception(QStringLiteral("Número do pedido %1 maior que o permitido").arg(candidato()));
    return static_cast<int>(numero);
}

// ---- used numbers -------------------------------------------------------------------------------

bool TClass_Venda::Has_NotaLancada(int filial, TOperacaoVenda operacao, int numero, const QString& serie) {
    return Protege(QStringLiteral("Has_NotaLancada"), [&] {
        const O op = dobra(operacao);
        const bool nfe = op == O::VendaNFe;
        const bool familia = nfe || op == O::VendaFormularioM1;
        const QString tVenda = exigeTipos(tiposVenda(op), 1, op);
        QString sql;
        ValoresNomeados v;
        // Each part of the union names its branch, number and series apart.
        auto nota = [&](const char* parte) {
            v.inteiro(QLatin1String(parte) + QStringLiteral("fg"), filial);
            v.inteiro(QLatin1String(parte) + QStringLiteral("nota"), numero);
        };
        auto serieDa = [&](const QString& coluna, const QString& par) {
            if (!serieNaChave_) return;
            sql += QStringLiteral(" and %1=:%2").arg(coluna, par);
            v.texto(par, serie);
        };
        // Each part a locking read: it sees the notes committed since the caller's transaction
        // began (a plain read sees its first snapshot) and waits for one being posted.
        auto fecha = [&] { sql += QStringLiteral(" lock in share mode)"); };
        sql += QStringLiteral("(select lct_fg from estlct1v where lct_fg=:vdafg and lct_tipo in (") + tVenda +
               QStringLiteral(") and lct_nota=:vdanota");
        nota("vda");
        serieDa(QStringLiteral("lct_serie"), QStringLiteral("vdaserie"));
        fecha();
        if (familia) {
            const QString tTransf = exigeTipos(nfe ? TClass_Transferencia::Get_TiposProprios_NFe()
                                                   : TClass_Transferencia::Get_TiposProprios_M1(),
                                               2, op);
            const QString tCompra = exigeTipos(nfe ? TClass_Compra::Get_TiposEmissaoPropria_NFe()
                                                   : TClass_Compra::Get_TiposEmissaoPropria_M1(),
                                               3, op);
            sql +=
                QStringLiteral(" UNION (select lct_fg from estlct1t where lct_fg=:trffg and lct_tipo in (") +
                tTransf + QStringLiteral(" ) and lct_nota=:trfnota");
            nota("trf");
            serieDa(QStringLiteral("lct_serie"), QStringLiteral("trfserie"));
            fecha();
            sql +=
                QStringLiteral(" UNION (select lct_fg from estlct1c where lct_fg=:cprfg and lct_tipo in (") +
                tCompra + QStringLiteral(") and lct_nota=:cprnota");
            nota("cpr");
            serieDa(QStringLiteral("lct_serie"), QStringLiteral("cprserie"));
            fecha();
            QString tCompl;
            if (nfe) {
                tCompl = exigeTipos(TTiposNotaNFeCompl::Get_TiposNota_Str(), 4, op);
                sql +=
                    QStringLiteral(
                        " UNION (select nfe_fg as lct_fg from nfecompl1 where nfe_fg = :complfg and nfe_oper "
                        "in (") +
                    tCompl + QStringLiteral(") and nfe_nota = :complnota");
                nota("compl");
                serieDa(QStringLiteral("nfe_serie"), QStringLiteral("complserie"));
                fecha();
            }
            sql += QStringLiteral(
                       " UNION (select lct_fg from nfelct where lct_nota=:nfenota and lct_fg=:nfefg and "
                       "((lct_tipo in (") +
                   tVenda + QStringLiteral(") and lct_base_oper = 0) or (lct_tipo in (") + tCompra +
                   QStringLiteral(") and lct_base_oper = 1) or (lct_tipo in (") + tTransf +
                   QStringLiteral(") and lct_base_oper = 2)");
            if (nfe)
                sql += QStringLiteral(" or (lct_tipo in (") + tCompl +
                       QStringLiteral(") and lct_base_oper = 3)");
            sql += QStringLiteral(")");
            nota("nfe");
            serieDa(QStringLiteral("lct_serie"), QStringLiteral("nfeserie"));
            fecha();
        }
        return temLinha(Canal(), sql, v);
    });
}

// ---- NFC-e reservation --------------------------------------------------------------------------

// A failed reservation is retried once after the table is checked and repaired; maintenance
// statements end the open transaction in MariaDB, so inside one the failure is raised instead and
// the posting rolls back.
int TClass_Venda::reservaNFCeComReparo(int filial, TOperacaoVenda op, const QString& serie) {
    try {
        return Reserva_NumeroNFCe(filial, op, serie);
    } catch (const std::exception&) {
        if (Em_Transacao()) throw;
    }
    Envia_SQL(QStringLiteral("check table seqnfce medium"));
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (!Exec_SQL(Canal(), EXEC_EOF) &&
        LeituraCampos::Texto(Canal(), QStringLiteral("msg_text")) != QLatin1String("OK")) {
        Envia_SQL(QStringLiteral("repair table seqnfce"));
        Exec_SQL(Canal(), EXEC_ABRIR);
        Envia_SQL(QStringLiteral("check table seqnfce extended"));
        Exec_SQL(Canal(), EXEC_ABRIR);
    }
    return Reserva_NumeroNFCe(filial, op, serie);
}

int TClass_Venda::Reserva_NumeroNFCe(int filial, TOperacaoVenda op, const QString& serie) {
    return Protege(QStringLiteral("Reserva_NumeroNFCe"), [&] {
        travaSerieNFCe(filial, serie);
        for (int i = 0; i <= kMaxReconstrucoes; ++i) {
            const int numero = reservaNFCe(filial, serie);
            ValoresNomeados v;
            v.inteiro(QStringLiteral("fg"), filial);
            v.inteiro(QStringLiteral("nota"), numero);
            v.inteiro(QStringLiteral("tipo"), Get_NumTipo(op));
            v.texto(QStringLiteral("serie"), serie);
            if (!nfceLancada(filial, numero, serie)) {
                executa(Canal(),
                        QStringLiteral("delete from estlct6v where lct_fg=:fg and lct_nota=:nota and "
                                       "lct_tipo=:tipo and lct_serie=:serie "),
                        v);
                return numero;
            }
            // A reservation whose note was posted but never released (its release failed, or the
            // terminal died after the commit): used, never handed out again.
            executa(Canal(),
                    QStringLiteral("update seqnfce set seq_timeout=null where seq_filial=:fg and "
                                   "seq_serie=:serie and seq_numero=:nota"),
                    v);
            reconstroiSeqNFCe(filial);
        }
        throw Exception(QStringLiteral("Não foi possível reservar um número de NFC-e livre para a filial %1 "
                                       "série %2: a tabela seqnfce foi reconstruída %3 vezes.")
                            .arg(filial)
                            .arg(serie)
                            .arg(kMaxReconstrucoes));
    });
}

namespace {

// The type codes of every NFC-e of the sale side (issued and homologation): one number sequence.
QString tiposNFCe() {
    return QStringLiteral("%1,%2")
        .arg(TClass_Venda::Get_NumTipo(O::NFCe))
        .arg(TClass_Venda::Get_NumTipo(O::HomologacaoNFCe));
}

}  // namespace

// The branch's NFC-e series counter row, locked until the transaction ends (created when missing):
// the terminals of one branch and series reserve, check and post their numbers one after the other.
// Without it two postings took the locking used-number read's gap locks after the last NFC-e
// together, then both inserted into that gap, and the server killed one of them. One statement
// makes the row or locks it exclusively: a locking read of a missing row would lock only the gap
// where it goes, and the terminals of a series' first NFC-e would meet there the same way.
void TClass_Venda::travaSerieNFCe(int filial, const QString& serie) {
    TClass_Filial(Canal()).Cria_SeqProxNF({filial, S::NFCE_S, serie});
}

// True when a posted sale of any NFC-e kind, or an NFC-e record, has the number.
bool TClass_Venda::nfceLancada(int filial, int numero, const QString& serie) {
    ValoresNomeados v;
    v.inteiro(QStringLiteral("fg"), filial);
    v.inteiro(QStringLiteral("nota"), numero);
    v.texto(QStringLiteral("serie"), serie);
    const QString tipos = tiposNFCe();
    // Locking reads, as the used-number check of the notes (Has_NotaLancada): they see what another
    // terminal committed after this transaction's snapshot. Their gap locks meet no other terminal
    // of the series, which waits on the series row (travaSerieNFCe).
    return temLinha(
        Canal(),
        QStringLiteral("(select lct_nota from nfcelct where lct_fg=:fg and lct_nota=:nota and "
                       "lct_tipo in (") +
            tipos +
            QStringLiteral(") and lct_serie=:serie lock in share mode) union (select lct_nota from "
                           "estlct1v where lct_fg=:fg and lct_nota=:nota and lct_tipo in (") +
            tipos + QStringLiteral(") and lct_serie=:serie lock in share mode)"),
        v);
}

// The connection's live reservation of today, renewed; else an expired one of today taken over
// (the lowest first); else a new one. A live reservation is never taken: the connection that holds
// it may be another program of the chain that shares the table.
int TClass_Venda::reservaNFCe(int filial, const QString& serie) {
    const int canal = Canal();
    Envia_SQL(
        QStringLiteral("select connection_id() as id_conexao, current_date() as data_atual, now() as "
                       "hora_atual, date_add(now(), interval 5 minute) as hora_5_minutos"));
    Exec_SQL(canal, EXEC_ABRIR);
    ValoresNomeados v;
    v.add(QStringLiteral("idConexao"), SQL_INTEIRO, lido(canal, "id_conexao"));
    v.add(QStringLiteral("dtAtual"), SQL_DATA, lido(canal, "data_atual"));
    v.add(QStringLiteral("dthrAtual"), SQL_DATAHORA, lido(canal, "hora_atual"));
    v.add(QStringLiteral("dthr5Minutos"), SQL_DATAHORA, lido(canal, "hora_5_minutos"));
    v.add(QStringLiteral("hr5Minutos"), SQL_DATAHORA, lido(canal, "hora_5_minutos"));
    v.inteiro(QStringLiteral("fg"), filial);
    v.texto(QStringLiteral("serie"), serie);
    if (temLinha(canal,
                 QStringLiteral("select seq_numero from seqnfce where seq_id_connection=:idConexao and "
                                "seq_filial=:fg and seq_serie=:serie and seq_timeout>:dthrAtual and "
                                "date(seq_timeout)=:dtAtual limit 1"),
                 v)) {
        const int numero = LeituraCampos::Inteiro(canal, QStringLiteral("seq_numero"));
        v.inteiro(QStringLiteral("numero"), numero);
        executa(canal,
                QStringLiteral("update seqnfce set seq_timeout=:dthr5Minutos where "
                               "seq_id_connection=:idConexao and seq_filial=:fg and seq_serie=:serie "
                               "and seq_numero=:numero"),
                v);
        return numero;
    }
    executa(canal,
            QStringLiteral("update seqnfce set seq_id_connection=:idConexao, seq_timeout=:dthr5Minutos "
                           "where seq_filial=:fg and seq_serie=:serie and seq_timeout<:dthrAtual and "
                           "date(seq_timeout)=:dtAtual order by seq_numero limit 1"),
            v);
    if (Get_LastColunas_Afetadas(canal) == 0)
        executa(canal,
                QStringLiteral("insert into seqnfce (seq_filial, seq_serie, seq_id_connection, seq_timeout) "
                               "values (:fg, :serie, :idConexao, :hr5Minutos) "),
                v);
    if (!temLinha(
            canal,
            QStringLiteral("select seq_numero from seqnfce where seq_filial=:fg and seq_serie=:serie and "
                           "seq_id_connection=:idConexao order by seq_timeout desc limit 1 "),
            v))
        return 1;
    return LeituraCampos::InteiroOuPadrao(lido(canal, "seq_numero"), 1);
}

// Marks as used the reservations of issued NFC-e and posted NFC-e sales, and gives every issued
// NFC-e its row.
void TClass_Venda::reconstroiSeqNFCe(int filial) {
    const int canal = Canal();
    const int aux = Get_TabelaAux();
    const QString tipos = tiposNFCe();
    ValoresNomeados daFilial;
    daFilial.inteiro(QStringLiteral("fg"), filial);
    // Each row the select finds on `canal` writes one statement on the second channel with the
    // row's branch (under `nomeFilial`), series and number.
    auto paraCada = [&](const QString& selecao, const QString& gravacao, const char* nomeFilial,
                        const char* fg, const char* serie, const char* numero) {
        for (bool fim = !temLinha(canal, selecao, daFilial); !fim;
             fim = (Exec_SQL(canal, EXEC_PROXIMO), Exec_SQL(canal, EXEC_EOF))) {
            ValoresNomeados v;
            v.add(QLatin1String(nomeFilial), SQL_INTEIRO, lido(canal, fg));
            v.add(QStringLiteral("serie"), SQL_TEXTO, lido(canal, serie));
            v.add(QStringLiteral("numero"), SQL_INTEIRO, lido(canal, numero));
            executa(aux, gravacao, v);
        }
    };
    const QString usada = QStringLiteral(
        "update seqnfce set seq_timeout=null where seq_filial=:filial and seq_serie=:serie and "
        "seq_numero=:numero");
    for (const char* tabela : {"nfcelct", "estlct1v"})
        paraCada(
            QStringLiteral("select distinct seq_filial, seq_serie, seq_numero from seqnfce inner join %1 on "
                           "seq_filial=lct_fg and seq_numero=lct_nota and seq_serie=lct_serie and "
                           "lct_tipo in (%2) where seq_filial=:fg and seq_timeout is not null")
                .arg(QLatin1String(tabela), tipos),
            usada, "filial", "seq_filial", "seq_serie", "seq_numero");
    paraCada(QStringLiteral("select distinct lct_fg, lct_serie, lct_nota from nfcelct left join seqnfce on "
                            "seq_filial = lct_fg and seq_numero = lct_nota and seq_serie = lct_serie "
                            "where lct_fg = :fg and seq_filial is null and lct_tipo in (%1)")
                 .arg(tipos),
             QStringLiteral("insert into seqnfce (seq_filial, seq_serie, seq_numero, seq_id_connection, "
                            "seq_timeout) values (:fg, :serie, :numero, 0, null)"),
             "fg", "lct_fg", "lct_serie", "lct_nota");
}

QString TClass_Venda::Consolida_NFCe(int filial, const QString& serie, int numero, TClass_Filial* objFilial) {
    return Protege(QStringLiteral("Consolida_NFCe"), [&]() -> QString {
        ValoresNomeados v;
        v.inteiro(QStringLiteral("fg"), filial);
        v.texto(QStringLiteral("serie"), serie);
        v.inteiro(QStringLiteral("nota"), numero);
        const bool moveContador = serie != QLatin1String("800");
        const TReg_ChaveSEQ3 chave{filial, S::NFCE_S, serie};
        int proximo = 0;
        if (moveContador) {
            exigeFilial(objFilial);
            // Locked first, as the reservation locks it: the two never wait on each other crosswise.
            proximo = objFilial->Get_SeqProxNF(chave, true);
        }
        executa(Canal(),
                QStringLiteral(
                    "update seqnfce set seq_timeout=null where seq_filial=:fg and seq_serie=:serie and "
                    "seq_numero=:nota"),
                v);
        // Terminals release their numbers in any order: a later number's release already moved the
        // counter past this one, and it never goes back.
        if (!moveContador || proximo > numero) return QString();
        QString st;
        objFilial->Set_SeqProxNF(chave, numero + 1, st);
        return st;
    });
}

// ---- homologation NF-e --------------------------------------------------------------------------

// The highest homologation number + 1 (a count would repeat a number after any gap), past any number
// a homologation note already uses.
int TClass_Venda::Get_SequenciaLctoHomologacaoNFe(int filial) {
    return Protege(QStringLiteral("Get_SequenciaLctoHomologacaoNFe"), [&] {
        const int tipo = Get_NumTipo(O::HomologacaoNFe);
        const QString serie = QStringLiteral("1");
        ValoresNomeados v;
        v.inteiro(QStringLiteral("fg"), filial);
        v.texto(QStringLiteral("serie"), serie);
        v.inteiro(QStringLiteral("tipo"), tipo);
        int numero = 1;
        if (temLinha(Canal(),
                     QStringLiteral("select max(lct_nota) as lct_nota from nfelct where lct_fg = :fg and "
                                    "lct_serie = :serie and lct_tipo = :tipo and lct_base_oper = 0"),
                     v))
            numero = LeituraCampos::InteiroOuPadrao(lido(Canal(), "lct_nota"), 0) + 1;
        if (numero < 1) numero = 1;
        for (int i = 0;; ++i) {
            if (i >= kMaxTentativas) throw Exception(semNumeroLivre());
            v.inteiro(QStringLiteral("nota"), numero);
            if (!temLinha(
                    Canal(),
                    QStringLiteral("select lct_fg from nfelct where lct_fg = :fg and lct_serie = :serie and "
                                   "lct_tipo = :tipo and lct_base_oper = 0 and lct_nota = :nota"),
                    v) &&
                !Has_NotaLancada(filial, O::HomologacaoNFe, numero, serie))
                break;
            ++numero;
        }
        return numero;
    });
}

// ---- operation 13 -------------------------------------------------------------------------------

QString TClass_Venda::Set_SequenciaLctoNFe(int filial, int numero, const QString& serie) {
    return Protege(QStringLiteral("Set_SequenciaLctoNFe"), [&]() -> QString {
        ValoresNomeados v;
        v.inteiro(QStringLiteral("fg"), filial);
        v.inteiro(QStringLiteral("nota"), numero);
        v.texto(QStringLiteral("serie"), serie);
        if (!temLinha(
                Canal(),
                QStringLiteral("select lct_chave_nfe from nfelct where lct_fg=:fg and lct_nota=:nota and "
                               "lct_serie=:serie"),
                v))
            return QStringLiteral("Número da nota não localizada");
        return confirmaNFe(filial, numero, serie);
    });
}

QString TClass_Venda::confirmaNFe(int filial, int numero, const QString& serie) {
    TParamSeqWEB p;
    Init_ParamSeqWEB(p);
    p.idfgfisica = ParametrosHost::FilialFisica();
    p.idfglogada = filial;
    p.idusuariologado = ParametrosHost::UsuarioLogado();
    p.idoperacao = 13;
    p.parametro1 = QString::number(numero);
    p.parametro2 = serie;
    TRetornoSeqWEB r;
    ExecPHP_SetSeqWEB(p, kTimeoutSeqWEB, r);
    QThread::msleep(static_cast<unsigned long>(pausaCentralMs_));
    if (r.Retorno.trimmed() == QLatin1String("NFE_OK")) return QString();
    return QStringLiteral("Nota não processada: ") + r.Retorno;
}
