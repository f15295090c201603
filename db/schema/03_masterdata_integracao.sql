-- Integration data of master data: the document rows whose NSU the KV7 integration keeps in the
-- row itself, the accounting batches and chart-of-accounts links, the card-administrator
-- parameters and the campaign table.

-- Fiscal-printer documents (only what the NSU service reads and stores).
create table scfecfc (
  ecf_fg int not null,
  ecf_caixa int not null,
  ecf_coo int not null,
  ECF_NSU_KV7 decimal(24,0) null,
  primary key (ecf_fg, ecf_caixa, ecf_coo),
  key scfecfc_nsu (ECF_NSU_KV7)
) engine=InnoDB default charset=latin1;

-- SAT documents: a row without its CF-e key has no NSU.
create table satlct (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '',
  lct_chave_cfe varchar(44) not null default '',
  lct_nsu_kv7 decimal(24,0) null,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie),
  key satlct_nsu (lct_nsu_kv7)
) engine=InnoDB default charset=latin1;

-- GNRE entries of purchases.
create table estlctgnre (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '',
  lct_nsu_kv7 decimal(24,0) null,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie),
  key estlctgnre_nsu (lct_nsu_kv7)
) engine=InnoDB default charset=latin1;

-- Accounting batches; situations 8 and 9 are closed.
create table ppalote (
  lote_id bigint not null auto_increment,
  lote_fg int not null,
  lote_dt_inicial date not null,
  lote_dt_final date not null,
  lote_dt_geracao date null,
  lote_situacao int not null default 0,
  primary key (lote_id),
  key ppalote_fg (lote_fg, lote_situacao, lote_dt_inicial)
) engine=InnoDB default charset=latin1;

-- Chart-of-accounts links of the cash operations: per branch, and of the management chart.
create table scclig (
  lig_fg int not null,
  lig_operacao int not null,
  lig_grupo int not null default 0,
  lig_conta int not null default 0,
  primary key (lig_fg, lig_operacao)
) engine=InnoDB default charset=latin1;

create table sccoper (
  opr_operacao int not null,
  opr_grupo int not null default 0,
  opr_conta int not null default 0,
  primary key (opr_operacao)
) engine=InnoDB default charset=latin1;

create table sccgru (
  gru_grupo int not null,
  gru_descricao varchar(60) not null default '',
  gru_secao_dre int not null default 0,
  primary key (gru_grupo)
) engine=InnoDB default charset=latin1;

-- Card administrators and their per-branch access.
create table paradm (
  par_codigo_adm varchar(20) not null,
  par_descricao varchar(60) not null default '',
  par_webservice varchar(255) not null default '',
  par_sistema varchar(60) not null default '',
  par_gerar_xml char(1) not null default '0',
  par_convenio int not null default 0,
  primary key (par_codigo_adm)
) engine=InnoDB default charset=latin1;

create table paradm1 (
  par_fg int not null,
  par_codigo_adm varchar(20) not null,
  par_cod_acesso int not null default 0,
  par_senha_acesso varchar(60) not null default '',
  par_versaoXML varchar(10) not null default '',
  primary key (par_fg, par_codigo_adm)
) engine=InnoDB default charset=latin1;

-- Campaigns of the makers (filled outside this module).
create table camcad (
  cad_campanha int not null,
  cad_descricao varchar(60) not null default '',
  cad_url_publicidade varchar(250) null,
  primary key (cad_campanha)
) engine=InnoDB default charset=latin1;
