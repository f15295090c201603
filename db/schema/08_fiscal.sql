-- Fiscal document support: the technical responsible and the CSRT codes the notes carry.

create table resptecnico (
  rt_id int not null,
  rt_cnpj varchar(18) not null default '',
  rt_contato varchar(60) not null default '',
  rt_email varchar(255) not null default '',
  rt_telefone varchar(20) not null default '',
  rt_situacao int not null default 0,
  primary key (rt_id)
) engine=InnoDB default charset=latin1;

create table csrtuf (
  csrt_uf char(2) not null,
  csrt_id int not null,
  csrt_codigo varchar(255) not null default '',
  csrt_situacao int not null default 0,
  primary key (csrt_uf, csrt_id)
) engine=InnoDB default charset=latin1;

-- NF-e documents of every family (lct_base_oper 0 sale, 1 entry, 2 transfer, 3 complementary):
-- the numbering of the sale side skips the numbers found here.
create table nfelct (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null,
  lct_base_oper tinyint not null default 0,
  lct_chave_nfe varchar(44) not null default '',
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie),
  key nfelct_nota (lct_fg, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- Complementary NF-e headers.
create table nfecompl1 (
  nfe_fg int not null,
  nfe_oper tinyint not null,
  nfe_nota int not null,
  nfe_serie varchar(3) not null default '--',
  nfe_nsu_kv7 decimal(24,0) null,
  primary key (nfe_fg, nfe_oper, nfe_nota, nfe_serie),
  key nfecompl1_nsu (nfe_nsu_kv7)
) engine=InnoDB default charset=latin1;

-- The NSU given to each note of a branch in "SC"; the restart counter starts again at 1 after
-- 9999999999. Under the series-in-key setting the note's series is recorded too.
create table nsuseq (
  nsu_fg int not null,
  nsu_sequencia bigint not null,
  nsu_seq_reinicio int not null default 1,
  nsu_base_oper tinyint not null default 0,
  nsu_tipo_nota int not null default 0,
  nsu_num_nota int not null default 0,
  nsu_serie varchar(3) not null default '',
  nsu_cod_forn int not null default 0,
  nsu_dt_emissao date null,
  nsu_hora_emissao varchar(8) not null default '',
  nsu_obs varchar(255) not null default '',
  primary key (nsu_fg, nsu_sequencia, nsu_seq_reinicio)
) engine=InnoDB default charset=latin1;
