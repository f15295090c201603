-- PAF-ECF information of each branch: the version of the PAF-ECF requirements (2.05, 2.06) and the
-- PAF program's version text.
create table if not exists scfinfo (
  inf_fg int not null,
  inf_er_paf_ecf varchar(10) not null default '',
  INF_VERSAO_PAF varchar(20) not null default '',
  inf_md5_record varchar(32) null,
  primary key (inf_fg)
) engine=InnoDB default charset=latin1;

-- The integrity mark of each marked table: the MD5 over its row marks.
create table if not exists pafmd5tables (
  tab_tabela varchar(30) not null,
  tab_md5 varchar(32) not null default '',
  primary key (tab_tabela)
) engine=InnoDB default charset=latin1;
